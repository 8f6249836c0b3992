// The trace's CSV rows.
#include "views/trace_csv.h"

#include <gtest/gtest.h>

#include <string>

#include "sim/views/demo_trace.h"

namespace {

TEST(RunTrace, ARowAVesselWithItsPortsMassesAndThePayloadOnTheSelectedPort) {
  std::string text = sim::TraceCsvHeading({"PL1", "PL2"});
  sim::CsvRows rows;
  // Rows from every stretch go into the one CsvRows, whose ends mark where each row stops.
  for (const sim::TraceStretch& stretch : DemoTrace().stretches) {
    sim::AppendTraceCsvRows(stretch.vessels, {"PL1", "PL2"}, rows);
  }
  ASSERT_EQ(rows.ends.size(), 3U);
  // Each row's text begins with the comma after the time column and ends in its newline, so a 't'
  // is written where the time goes.
  for (size_t row = 0; row < rows.ends.size(); ++row) text.append("t").append(rows.row(row));
  EXPECT_EQ(text,
            "time,vessel,port,payload,empty_mass,attached,PL1 mass,PL2 mass\n"
            "t,Ring,PL1,Aurora,200,1,150,0\n"
            "t,Ring,PL1,Aurora,350,1,150,0\n"
            "t,Ring,PL2,,200,0,0,0\n");
}

}  // namespace
