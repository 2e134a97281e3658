// novelshelf-catalogue: makes the catalogue the application browses from a
// source folder, and serves it on the loopback interface.
//
//   novelshelf-catalogue build SRC OUT [--host HOST:PORT] [--config FILE]
//   novelshelf-catalogue serve DIR [--port N]
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/catalogue/CatalogueBuilder.h"
#include "tools/catalogue/CatalogueServer.h"

namespace {

constexpr const char* kUsage =
    "usage: novelshelf-catalogue build SRC OUT [--host HOST:PORT] [--config FILE]\n"
    "       novelshelf-catalogue serve DIR [--port N]\n";

// Options may come anywhere after the command; a repeated option keeps its last value.
struct Arguments {
  std::vector<std::string> positional;
  std::optional<std::string> host;
  std::optional<std::string> config;
  std::optional<std::string> port;
};

std::optional<Arguments> parseArguments(int argc, char** argv) {
  Arguments arguments;
  // Starts at 2 because argv[1] is the command, which main reads itself.
  for (int i = 2; i < argc; ++i) {
    const std::string word = argv[i];
    std::optional<std::string>* option = word == "--host"     ? &arguments.host
                                         : word == "--config" ? &arguments.config
                                         : word == "--port"   ? &arguments.port
                                                              : nullptr;
    if (!option) {
      // An unknown word starting with "--" makes the whole line invalid rather than becoming a
      // positional argument.
      if (word.rfind("--", 0) == 0) return std::nullopt;
      arguments.positional.push_back(word);
      continue;
    }
    // An option with nothing after it is an error. The next word is taken as the value even when
    // it starts with "--".
    if (i + 1 >= argc) return std::nullopt;
    *option = argv[++i];
  }
  return arguments;
}

// Prefixes the tool's name and returns exit status 1, used for failures once the arguments have
// parsed; usage errors in main return 2 instead.
int fail(const std::string& message) {
  std::cerr << "novelshelf-catalogue: " << message << "\n";
  return 1;
}

int build(const Arguments& arguments) {
  // build takes exactly SRC and OUT, and refuses --port, which belongs to serve only. configFile
  // stays nullopt when --config is absent.
  if (arguments.positional.size() != 2 || arguments.port) return fail(std::string("bad arguments\n") + kUsage);
  std::string error;
  std::optional<std::filesystem::path> configFile;
  if (arguments.config) configFile = *arguments.config;
  auto secrets = loadCatalogueSecrets(configFile, error);
  if (!secrets) return fail(error);
  auto source = readCatalogueSource(arguments.positional[0], error);
  if (!source) return fail(error);
  CatalogueBuildOptions options;
  options.secrets = std::move(*secrets);
  if (arguments.host) options.hostAndPort = *arguments.host;
  if (!buildCatalogue(*source, arguments.positional[1], options, error)) return fail(error);
  std::cout << "built " << source->books.size() << " books into " << arguments.positional[1] << "\n";
  return 0;
}

std::optional<int> parsePort(const std::string& text) {
  // At most five digits, so stoi cannot overflow here. For example, "70000" passes this test and
  // is then refused by the range check below.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int port = std::stoi(text);
  return port <= 65535 ? std::optional<int>(port) : std::nullopt;
}

int serve(const Arguments& arguments) {
  if (arguments.positional.size() != 1 || arguments.host || arguments.config)
    return fail(std::string("bad arguments\n") + kUsage);
  // 8765 when --port is absent. 0 is accepted and lets bind pick a free port.
  auto port = parsePort(arguments.port.value_or("8765"));
  if (!port) return fail("the port must be a number from 0 to 65535");
  std::string error;
  auto server = CatalogueServer::open(arguments.positional[0], error);
  if (!server) return fail(error);
  auto bound = server->bind(*port);
  if (!bound) return fail("cannot listen on 127.0.0.1:" + std::to_string(*port));
  // Prints the port bind returned, not the one asked for, so that a request for port 0 shows the
  // real port.
  std::cout << "serving " << arguments.positional[0] << " at http://127.0.0.1:" << *bound << "/" << server->basePath()
            << "/" << std::endl;
  return server->run() ? 0 : fail("the server stopped on an error");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << kUsage;
    return 2;
  }
  // Options are parsed before the command is checked, so a bad option gives the usage text even
  // for an unknown command.
  auto arguments = parseArguments(argc, argv);
  if (!arguments) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string command = argv[1];
  if (command == "build") return build(*arguments);
  if (command == "serve") return serve(*arguments);
  std::cerr << kUsage;
  return 2;
}
