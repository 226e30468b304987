// A loopback HTTP server for the example run: it serves one file at one address path on 127.0.0.1
// and answers 404 for everything else. It picks a free port and prints it on the first line of its
// standard output, then serves until it is stopped.
//
//   example_server <address path> <file>
#include <httplib.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: example_server <address path> <file>\n";
    return 2;
  }
  const std::string addressPath = argv[1];
  std::ifstream input(argv[2], std::ios::binary);
  if (!input) {
    std::cerr << "example_server: cannot read " << argv[2] << "\n";
    return 1;
  }
  const std::string body((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());

  httplib::Server server;
  server.Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
    if (request.path == addressPath) {
      response.status = 200;
      response.set_content(body, "application/zip");
    } else {
      response.status = 404;
      response.set_content("Not Found\n", "text/plain");
    }
    std::cerr << "example_server: GET " << request.path << " -> " << response.status << "\n";
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port < 0) {
    std::cerr << "example_server: cannot listen on 127.0.0.1\n";
    return 1;
  }
  std::cout << port << std::endl;
  return server.listen_after_bind() ? 0 : 1;
}
