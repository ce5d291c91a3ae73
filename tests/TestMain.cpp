// The main of every test program. A skipped test is never a silent pass: a CI run (CI set, and not
// "false" or "0") fails when any test skipped; elsewhere the program ends with TAVIX_SKIPPED_EXIT_CODE
// (set by the build, ctest's SKIP_RETURN_CODE), which ctest shows as "Skipped" in its summary, so a
// missing tool is seen at the end of the run.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace {

bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci && *ci && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  if (result != 0) return result;
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  const int skipped = run.skipped_test_count();
  if (skipped == 0) return 0;
  std::fprintf(stderr, "%d test%s skipped:\n", skipped, skipped == 1 ? "" : "s");
  for (int s = 0; s < run.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *run.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& test = *suite.GetTestInfo(t);
      if (!test.result()->Skipped()) continue;
      const char* reason = "";
      for (int p = 0; p < test.result()->total_part_count(); ++p) {
        const testing::TestPartResult& part = test.result()->GetTestPartResult(p);
        if (part.skipped()) reason = part.message();
      }
      std::fprintf(stderr, "  %s.%s: %s\n", suite.name(), test.name(), reason);
    }
  }
  if (UnderCi()) {
    std::fprintf(stderr, "a CI run runs every test: the skips above fail it\n");
    return 1;
  }
  return TAVIX_SKIPPED_EXIT_CODE;
}
