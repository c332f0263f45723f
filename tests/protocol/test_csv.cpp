// The CSV recorder's file, byte for byte: float text, the leading lines,
// rows from the frame triggers.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <iterator>
#include <limits>

#include "csv_recorder.h"
#include "csv_session.h"
#include "helpers.h"

using namespace orq;
using namespace orq::test;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string tempFile(const std::string& name) { return ::testing::TempDir() + "orq-csv-" + name; }

std::string head(const std::string& columns) { return std::string(",\r\n") + kCsvBanner + "\r\n" + columns + "\r\n"; }

// A recording on a receive path, as the page and `orq csv` have it.
struct Recording {
    Receiver rx;
    CsvSession session{rx.rec};
    std::string path;
    Recording(const std::string& name, std::vector<int> columns, int event, CsvForm form = CsvForm::Station)
        : path(tempFile(name)) {
        rx.subscribe(session.trigger());
        std::string err;
        EXPECT_TRUE(session.start(path, columns, event, &err, form)) << err;
    }
    void feed(const Bytes& b) { rx.DATA_ANL(b.data(), b.size()); }
    std::string finish() {
        std::string err;
        EXPECT_TRUE(session.stop(&err)) << err;
        return slurp(path);
    }
};

Bytes senser(int16_t accX, int16_t magY) {
    uint8_t p[18] = {};
    p[0] = static_cast<uint8_t>(accX >> 8);
    p[1] = static_cast<uint8_t>(accX);
    p[14] = static_cast<uint8_t>(magY >> 8);
    p[15] = static_cast<uint8_t>(magY);
    return buildReportFrame(fn::SENSER, p, sizeof p);
}

Bytes status(int16_t rollX100) {
    return report(fn::STATUS, {static_cast<uint8_t>(rollX100 >> 8), static_cast<uint8_t>(rollX100), 0, 0, 0, 0, 0, 0, 0, 0, 1, 1});
}

}  // namespace

TEST(CsvText, FloatsAsTheFileHoldsThem) {
    const struct {
        float v;
        const char* text;
    } cases[] = {
        {0.1f, "0.100000001490116"},
        {0.000001f, "9.99999997475243E-7"},
        {2.0f, "2"},
        {1.5f, "1.5"},
        {-12.25f, "-12.25"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {0.00001f, "9.99999974737875E-6"},     // just below 1E-5 as a single
        {0.0001f, "0.0000999999974737875"},    // fixed from 1E-5 up
        {123456.7f, "123456.703125"},
        {1e15f, "999999986991104"},            // fifteen integer digits
        {1e16f, "1.00000002725642E16"},        // sixteen: exponent form, no "+"
        {-3.4028235e38f, "-3.40282346638529E38"},
        {std::numeric_limits<float>::quiet_NaN(), "NAN"},
        {std::numeric_limits<float>::infinity(), "INF"},
        {-std::numeric_limits<float>::infinity(), "-INF"},
    };
    for (const auto& c : cases) EXPECT_EQ(csvFloatText(c.v), c.text) << c.text;
}

TEST(CsvText, TimerIntervals) {
    const int cases[][2] = {{100, 9}, {500, 1}, {1, 999}, {300, 2}, {250, 3}, {400, 1}, {7, 141}};
    for (const auto& c : cases) EXPECT_EQ(csvTimerInterval(c[0]), c[1]) << c[0];
}

TEST(CsvFile, LeadingLinesRowsAndTheEmptyLastLine) {
    {
        // ACC_X and Angle_ROL, ticked in any order, come out in the file's order.
        Recording r("example.csv", {csvColumnIndex("Angle_ROL"), csvColumnIndex("ACC_X")}, csv_event::TIMER);
        r.rx.rec.ACC_X = -12;
        r.rx.rec.ANGLE_X = 1.5f;
        r.session.writeRow();
        EXPECT_EQ(r.finish(), head("ACC_X,Angle_ROL,") + "-12,1.5,\r\n\r\n");
    }
    {
        // Nothing ticked: an empty heading and empty rows.
        Recording r("none.csv", {}, csv_event::TIMER);
        r.session.writeRow();
        r.session.writeRow();
        EXPECT_EQ(r.finish(), head("") + "\r\n\r\n\r\n");
    }
    {
        // Started and stopped without an event.
        Recording r("empty.csv", {0, 31}, csv_event::SENSER_FIRST);
        EXPECT_EQ(r.finish(), head("USER_DATA1,Angle_YAW,") + "\r\n");
        EXPECT_EQ(r.session.rows(), 0u);
    }
}

// Plain CSV as data tools read it (a heading line, then rows; commas only
// between values), the same values as the station's form.
TEST(CsvFile, ThePlainFormIsAHeadingAndRows) {
    const struct {
        CsvForm form;
        std::vector<int> columns;
        const char* want;
    } cases[] = {
        {CsvForm::Plain, {csvColumnIndex("Angle_ROL"), csvColumnIndex("ACC_X")}, "ACC_X,Angle_ROL\n-12,1.5\n-12,0.100000001490116\n"},
        {CsvForm::PlainCrLf, {csvColumnIndex("ACC_X"), csvColumnIndex("USER_DATA20")}, "USER_DATA20,ACC_X\r\n0,-12\r\n0,-12\r\n"},
        {CsvForm::Plain, {csvColumnIndex("MAG_Z")}, "MAG_Z\n0\n0\n"},
    };
    for (const auto& c : cases) {
        Recording r("plain.csv", c.columns, csv_event::TIMER, c.form);
        r.rx.rec.ACC_X = -12;
        r.rx.rec.ANGLE_X = 1.5f;
        r.session.writeRow();
        r.rx.rec.ANGLE_X = 0.1f;
        r.session.writeRow();
        EXPECT_EQ(r.finish(), c.want);
    }
}

TEST(CsvFile, FrameTriggersWriteTheNewestValues) {
    {
        // "MAG-Y": one row per SENSER frame, as "ACC-X".
        Recording r("magy.csv", {csvColumnIndex("ACC_X"), csvColumnIndex("MAG_Y")}, csv_event::SENSER_FIRST + 7);
        r.feed(concat({senser(1, 2), status(100), senser(3, 4)}));
        EXPECT_EQ(r.finish(), head("ACC_X,MAG_Y,") + "1,2,\r\n3,4,\r\n\r\n");
    }
    {
        // "Angle-ROL" with SENSER frames between: one row per STATUS frame,
        // holding the newest sensor values.
        Recording r("rol.csv", {csvColumnIndex("ACC_X"), csvColumnIndex("Angle_ROL")}, csv_event::STATUS_FIRST);
        r.feed(concat({senser(5, 0), status(150), senser(6, 0), senser(7, 0), status(-250)}));
        EXPECT_EQ(r.finish(), head("ACC_X,Angle_ROL,") + "5,1.5,\r\n7,-2.5,\r\n\r\n");
    }
    // "User_Data3": written when slot 2 is stored; slots stored after it in
    // the same frame still hold their earlier values.
    const struct {
        int slotOfField[3];
        const char* rows;
    } orders[] = {
        {{0, 1, 2}, "10,20,30,\r\n11,21,31,\r\n"},
        {{2, 0, 1}, "0,0,10,\r\n20,30,11,\r\n"},
    };
    for (const auto& o : orders) {
        Recording r("user3.csv", {0, 1, 2}, csv_event::USER_FIRST + 2);
        r.rx.user.USER_FRAME_ENABLE[0] = true;
        for (int s = 0; s < 20; ++s) r.rx.user.USER_DATA_FRAME[s] = 9;
        for (int k = 0; k < 3; ++k) {
            r.rx.user.USER_FRAME_TYPE[0][k] = UF_UINT8;
            r.rx.user.USER_DATA_FRAME[o.slotOfField[k]] = 0;
            r.rx.user.USER_DATA_ADDR[o.slotOfField[k]] = k;
        }
        const uint8_t a[] = {10, 20, 30}, b[] = {11, 21, 31};
        r.feed(concat({buildReportFrame(0xF1, a, 3), buildReportFrame(0xF1, b, 3)}));
        EXPECT_EQ(r.finish(), head("USER_DATA1,USER_DATA2,USER_DATA3,") + o.rows + "\r\n") << o.rows;
    }
    // A trigger text that names no item: no rows at all.
    Recording r("none2.csv", {20}, -1);
    r.feed(concat({senser(1, 2), status(100)}));
    EXPECT_EQ(r.finish(), head("ACC_X,") + "\r\n");
}

TEST(CsvFile, CreateAndWriteFailuresAreSaid) {
    CsvRecorder rec;
    std::string err;
    EXPECT_FALSE(rec.start("/nonexistent-folder/data.csv", {0}, &err));
    EXPECT_NE(err.find("/nonexistent-folder/data.csv"), std::string::npos) << err;
    EXPECT_FALSE(rec.recording());
    // A disk that fills while recording, in a child process whose file size
    // is limited: the recording ends, says why, and keeps what was written.
    const std::string path = tempFile("full.csv");
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{8192, 8192};
        setrlimit(RLIMIT_FSIZE, &lim);
        CsvRecorder r;
        FlightRecord f;
        std::string e;
        if (!r.start(path, {0, 1, 2, 3, 4}, &e)) _exit(10);
        for (int i = 0; i < 100000 && r.recording(); ++i) {
            r.writeRow(f);
            if (i % 100 == 0) r.flushIfDue();
            if (i % 1000 == 0) usleep(20000);
        }
        if (!r.failed() || r.failure().find(path) == std::string::npos) _exit(11);
        _exit(r.stop(&e) || e != r.failure() ? 12 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string kept = slurp(path);
    EXPECT_EQ(kept.size(), 8192u);
    EXPECT_EQ(kept.rfind(head("USER_DATA1,USER_DATA2,USER_DATA3,USER_DATA4,USER_DATA5,"), 0), 0u);
}
