// A small host of the library, run by unload_test.cpp as a process of its
// own: loads libquorbit.so, has a distance matrix filed in a temporary file
// and prints the file's path and its folder's mode; then ends by exit
// ("exit": the loader unloads the library after the process's static objects
// are gone) or unloads the library first ("unload").
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "quorbit/host_value.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  // The OpenMP run-time that muParser brings in keeps a few bytes from its
  // load that an unload would lose: held here, it stays loaded.
  dlopen("libgomp.so.1", RTLD_NOW | RTLD_NODELETE);
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) return 3;
  using DistanceFn = void (*)(quorbit::HostValue&, const quorbit::HostValue&, std::int32_t);
  auto euclidean = reinterpret_cast<DistanceFn>(dlsym(lib, "dEuclidean"));
  quorbit::HostArray table = quorbit::HostArray::Doubles(3, 1);
  table.SetDouble(2, 1, 3);
  quorbit::HostValue result;
  euclidean(result, quorbit::HostValue::Array(std::move(table)), 1);
  const std::string path = result.AsArray().Get(2, 1).AsText();
  struct stat folder {};
  if (::stat(std::filesystem::path(path).parent_path().c_str(), &folder) != 0) return 4;
  std::printf("%s\n%o\n", path.c_str(), static_cast<unsigned>(folder.st_mode & 07777));
  std::fflush(stdout);
  result = quorbit::HostValue();
  if (std::strcmp(argv[2], "unload") == 0 && dlclose(lib) != 0) return 5;
  std::exit(0);
}
