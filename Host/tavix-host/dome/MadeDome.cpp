#include "Host/tavix-host/dome/MadeDome.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "Host/tavix-host/dome/MirrorFix.h"
#include "Host/tavix-host/system/ByteSink.h"

namespace {

std::string MeshLine(const DomeRecord& record, const CollectedMesh& mesh, double milliseconds) {
  char time[32];
  std::snprintf(time, sizeof time, "%.2f ms", milliseconds);
  return DescribeDome(record) + ": " + std::to_string(mesh.points.size()) + " points, " +
         std::to_string(mesh.triangles.size()) + " triangles, " + time;
}

}  // namespace

HostStatus BuildMadeDome(ModuleDome& dome, const DomeRecord& record, MadeDome* made) {
  made->mesh = CollectedMesh{};
  double milliseconds = 0;
  const HostStatus status = dome.Build(&made->mesh, &milliseconds);
  if (!status.ok()) return status;
  FaceOutward(record, &made->mesh);
  made->printOutput = dome.PrintPOV();
  made->line = MeshLine(record, made->mesh, milliseconds);
  made->record = record;
  return HostStatus::Ok();
}

HostStatus MakeAndBuild(HostSession& session, const DomeOptions& options, MadeDome* made,
                        std::vector<uint8_t>* saved) {
  std::unique_ptr<ModuleDome> dome;
  DomeRecord record;
  HostStatus status = session.MakeDome(options, &dome, &record);
  if (status.ok()) status = BuildMadeDome(*dome, record, made);
  if (status.ok() && saved) status = dome->Save(saved);
  return status;
}

std::string DescribeShaping(const shapekit::ShapeOptions& options) {
  std::string text = shapekit::EffectiveUp(options) == shapekit::UpMode::Vertex ? "vertex-up" : "as made";
  if (options.cut) text += ", cut " + ShortestDouble(*options.cut);
  if (options.closed) text += ", closed";
  if (options.radius != 1) text += ", radius " + ShortestDouble(options.radius);
  return text;
}

HostStatus ShapeMadeDome(const shapekit::ShapeOptions& options, MadeDome* made, std::string* line,
                         shapekit::ShapedDome* info) {
  shapekit::ShapedDome shaped;
  const std::string error = shapekit::ShapeDome(made->mesh, options, &shaped);
  if (!error.empty()) return HostStatus::Fail("cannot shape the dome: " + error);
  *line = "shaped (" + DescribeShaping(options) + "): " + std::to_string(shaped.mesh.points.size()) + " points, " +
          std::to_string(shaped.mesh.triangles.size()) + " triangles";
  made->mesh = std::move(shaped.mesh);
  if (info) {
    *info = std::move(shaped);
    info->mesh = CollectedMesh{};
  }
  return HostStatus::Ok();
}
