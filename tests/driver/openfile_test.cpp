// The unit table: which file each unit reaches, which failures stop the
// program with which message, and which features the presence of a file
// switches on.
#include <gtest/gtest.h>

#include "core/run_stop.h"
#include "driver/driver.h"
#include "driver_fixture.h"

namespace mervalton::testing {
namespace {

// Every required input, when missing, stops the run at its own row with the
// message users know (two name the file differently).
TEST(OpenFile, MissingRequiredInputStopsWithItsMessage) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"network.dat", "Error when opening network.dat"},
      {"demand.dat", "Error when opening demand.dat"},
      {"scenario.dat", "Error when opening scenario.dat"},
      {"control.dat", "Error when opening control.dat"},
      {"ramp.dat", "Error when opening ramp.dat"},
      {"incident.dat", "Error when opening incident.dat"},
      {"movement.dat", "Error when opening movement.dat"},
      {"leftcap.dat", "Error when opening leftcap.dat"},
      {"vms.dat", "Error when opening vms.dat"},
      {"bus.dat", "Error when opening bus.dat"},
      {"pricing.dat", "Error when opening pricing.dat"},
      {"origin.dat", "Error when opening origin.dat"},
      {"destination.dat", "Error when opening destination.dat"},
      {"demand_truck.dat", "Error when opening demand_truck.dat"},
      {"demand_HOV.dat", "Error when opening demand_HOV.dat"},
      {"TrafficFlowModel.dat", "Error when opening TrfficFlowModel.dat"},
      {"StopCap4Way.dat", "Error when opening StopCap4Way.dat"},
      {"StopCap2Way.dat", "Error when opening StopCap2Way.dat"},
      {"YieldCap.dat", "Error when opening YieldCap.dat"},
      {"WorkZone.dat", "Error when opening WorkZone.dat"},
      {"GradeLengthPCE.dat", "Error when opening GradeLengthPCE.dat"},
      {"system.dat", "Error when opening system.dat"},
      {"output_option.dat", "Error when opening output_option.dat"},
  };
  for (const auto& [file, message] : rows) {
    SCOPED_TRACE(file);
    DriverRun r;
    std::filesystem::remove(r.dir / file);
    EXPECT_THROW(OPENFILE(r.m()), RunStopped);
    r.m().units.close_all();
    EXPECT_EQ(r.dir.lines("ErrorLog.dat"), std::vector<std::string>{" " + message});
  }
}

TEST(OpenFile, OpensEveryRowAndWritesTheMarker) {
  DriverRun r;
  r.dir.write("Warning.dat", "stale warning of an earlier execution\n");
  OPENFILE(r.m());
  Model& m = r.m();
  for (int u : {911, 511, 41, 42, 43, 44, 45,  46,  47,  48, 49, 50,  51,  52,  53,  54,  61,  55,
                56,  57,  60, 58, 59, 95, 101, 500, 550, 18, 19, 188, 666, 180, 600, 700, 800, 900})
    EXPECT_TRUE(m.units.is_open(u)) << "unit " << u;
  EXPECT_FALSE(m.units.is_open(912));  // the marker is closed at once
  EXPECT_EQ(r.dir.lines("Executing"), std::vector<std::string>{" MERVALTON IS RUNNING...."});
  // Missing vehicle and path files are created empty.
  EXPECT_TRUE(r.dir.exists("vehicle.dat"));
  EXPECT_TRUE(r.dir.exists("path.dat"));
  // A stale warning log is emptied, so it cannot raise the end-of-input question.
  EXPECT_EQ(r.dir.read("Warning.dat"), "");
  m.units.close_all();
  EXPECT_EQ(r.dir.lines("ErrorLog.dat"),
            (std::vector<std::string>{" Do not consider snow accumulation",
                                      " Do not consider snowplow"}));
  EXPECT_EQ(m.MAXDENFLAG, 0);
  EXPECT_EQ(m.SHFLAG, 0);
  EXPECT_FALSE(m.SNOWACCUFLAG);
}

TEST(OpenFile, OptionalFilesSwitchTheirFeaturesOn) {
  DriverRun r;
  for (const char* f : {"MaxDensity.dat", "vsl.dat", "WAF.dat", "weather.dat", "ReversibleLane.dat",
                        "vms_reversible.dat", "shoulder.dat", "predict.dat", "Linkforobs_SH.dat",
                        "SnowAccuFactor.dat", "SnowplowRoutes.dat"})
    r.dir.write(f, "");
  OPENFILE(r.m());
  Model& m = r.m();
  EXPECT_EQ(m.MAXDENFLAG, 1);
  EXPECT_EQ(m.WEATHERFLAG, 1);
  EXPECT_EQ(m.REVLANEFLAG, 1);
  EXPECT_EQ(m.SHOULDERFLAG, 1);
  EXPECT_EQ(m.PREDICTFLAG, 1);
  EXPECT_EQ(m.SHFLAG, 1);
  EXPECT_TRUE(m.SNOWACCUFLAG);
  for (int u : {551, 449, 400, 401, 79, 499, 80, 703, 778, 611, 612, 613})
    EXPECT_TRUE(m.units.is_open(u)) << "unit " << u;
  // Opened with the snowplow routes, created empty when missing.
  EXPECT_TRUE(r.dir.exists("LinkToBeServed.dat"));
  m.units.close_all();
  EXPECT_EQ(r.dir.read("ErrorLog.dat"), "");

  // Between runs every optional input is closed, so the next run reads it
  // from its start; the warning log, "OutMUC.dat" and the link volumes stay.
  OPENFILE(m);
  m.units.open(29, "LinkVolume.dat", OpenStatus::Unknown, UnitUse::Output);
  CLOSEFILE(m);
  for (int u : {551, 449, 400, 401, 79, 499, 80, 703, 778, 611, 612, 613, 911, 41, 95, 800})
    EXPECT_FALSE(m.units.is_open(u)) << "unit " << u;
  for (int u : {511, 180, 29, 666}) EXPECT_TRUE(m.units.is_open(u)) << "unit " << u;
}

TEST(OpenFile, WeatherWithoutAdjustmentFactorsStops) {
  DriverRun r;
  r.dir.write("weather.dat", "");
  EXPECT_THROW(OPENFILE(r.m()), RunStopped);
  r.m().units.close_all();
  EXPECT_EQ(r.dir.lines("ErrorLog.dat"), (std::vector<std::string>{" Error: Please specify WAF.dat",
                                                                   " to use the weather feature"}));
  EXPECT_TRUE(r.dir.exists("Executing"));
}

TEST(OpenFile, OneReversibleLaneFileIsReportedAndTheRunGoesOn) {
  DriverRun r;
  r.dir.write("vms_reversible.dat", "");
  r.m().REVLANEFLAG = 7;  // left as it was
  OPENFILE(r.m());
  EXPECT_EQ(r.m().REVLANEFLAG, 7);
  EXPECT_FALSE(r.m().units.is_open(499));
  r.m().units.close_all();
  EXPECT_EQ(r.dir.lines("ErrorLog.dat").at(0), " Missing ReversibleLane.dat or vms_reversible.dat");
}

TEST(OpenFile, MarkerThatCannotBeWrittenStops) {
  DriverRun r;
  std::filesystem::create_directory(r.dir / "Executing");
  EXPECT_THROW(OPENFILE(r.m()), RunStopped);
  r.m().units.close_all();
  EXPECT_EQ(r.dir.lines("ErrorLog.dat"),
            std::vector<std::string>{" Error when opening executing.dat"});
}

// The error log cannot be opened: its message and the reason go to the
// standard error stream, and no default file of its unit is left behind.
TEST(OpenFile, ErrorLogThatCannotBeOpenedGoesToTheErrorStream) {
  DriverRun r;
  std::filesystem::create_directory(r.dir / "ErrorLog.dat");
  EXPECT_THROW(OPENFILE(r.m()), RunStopped);
  r.m().units.close_all();
  EXPECT_EQ(r.console->errors,
            (std::vector<std::string>{" Error when opening ErrorLog.dat",
                                      " Error when opening ErrorLog.dat: Is a directory"}));
  EXPECT_FALSE(r.dir.exists("fort.911"));
}

}  // namespace
}  // namespace mervalton::testing
