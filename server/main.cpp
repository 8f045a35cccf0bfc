/*
 * Hands the arguments after the program name to run_command and exits with its result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "server/cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return vexlune::server::run_command(args, std::cout, std::cerr);
}
