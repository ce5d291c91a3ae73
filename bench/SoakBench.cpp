// Soak: one process creates, builds, saves, loads and deletes domes through the loaded module's
// factory table, over and over, and reports its resident memory as it goes. The memory must stay
// flat: nothing the module does per dome may outlive the dome.
//
//   soak_bench [iterations]   (default 100000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Host/HostKit/ByteStream.h"
#include "Host/HostKit/MeshCollector.h"
#include "Host/HostKit/ObjectServicesRecorder.h"
#include "Host/HostKit/PluginHost.h"
#include "Host/HostKit/TextCollector.h"

namespace {

long ResidentKiB() {
#ifdef _WIN32
  return -1;
#else
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
#endif
}

std::vector<uint8_t> Record(double points, double platonic, double division, double rand) {
  std::vector<uint8_t> r(57, 0);
  r[0] = 1;
  const double fields[7] = {points, platonic, division, 1.5, 1, 0.5, rand};
  std::memcpy(&r[1], fields, sizeof fields);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const long iterations = argc > 1 ? std::atol(argv[1]) : 100000;
  std::string error;
  auto host = PluginHost::Open(DefaultModulePath(), &error);
  if (!host) {
    std::fprintf(stderr, "soak_bench: %s\n", error.c_str());
    return 1;
  }
  FactoryTable& f = host->Factory();
  ObjectServicesRecorder services;
  MeshCollector mesh;
  long firstKiB = 0, peakKiB = 0;
  const auto start = std::chrono::steady_clock::now();
  std::printf("%10s %12s\n", "iteration", "resident KiB");
  for (long i = 1; i <= iterations; ++i) {
    void* dome = f.createObject(services.Table());
    f.initObject(dome);
    // Every solid at divisions 0 to 2, and every tenth dome a quickly relaxed random dome.
    const bool random = i % 10 == 0;
    ByteStream in(Record(random ? 12 + double(i % 30) : 15, random ? 99 : double(i % 6), double(i % 3),
                         random ? 20 : 0));
    f.loadObject(dome, ByteStream::Read, &in, 0);
    mesh.Reset();
    f.buildMesh(dome, 0, mesh.Table());
    ByteStream out;
    f.saveObject(dome, ByteStream::Write, &out);
    f.getSaveSize(dome);
    TextCollector text;
    f.printPOV(dome, &text, 0, TextCollector::Output);
    services.m_calls.clear();
    services.m_exports.clear();
    f.deleteObject(dome);

    void* again = f.createObject(services.Table());
    ByteStream back(out.m_bytes);
    f.loadObject(again, ByteStream::Read, &back, 0);
    f.deleteObject(again);

    if (i == 1000) firstKiB = ResidentKiB();
    if (i % 10000 == 0 || i == 1000 || i == iterations) {
      const long kib = ResidentKiB();
      if (kib > peakKiB) peakKiB = kib;
      std::printf("%10ld %12ld\n", i, kib);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%ld iterations in %.1f s; resident memory after 1000: %ld KiB, peak: %ld KiB, growth: %ld KiB\n",
              iterations, seconds, firstKiB, peakKiB, peakKiB - firstKiB);
  return 0;
}
