// `orq csv` as scripts use it: a capture turned into the recorder's file,
// and the usage it refuses.
#include "cli_run.h"
#include "csv_recorder.h"
#include "frames.h"
#include "helpers.h"

using namespace orq;
using namespace orq::test;

TEST(CsvCli, ACaptureOnStandardInputAndInAFile) {
    // The other 16 bytes of the payload stay zero.
    uint8_t p[18] = {0xFF, 0xF4};  // ACC_X -12
    const Bytes senser = buildReportFrame(fn::SENSER, p, sizeof p);
    // 0x0096 is 150, which the recorder shows as 1.5.
    const Bytes status = report(fn::STATUS, {0x00, 0x96, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1});  // roll 1.5
    const std::string capture = writeTemp("cap.bin", concat({senser, status, senser, status}));
    // Columns come out as ACC_X, Angle_ROL even when --fields lists them the other way round, as
    // the first run does; there is one row for each of the two status frames.
    const std::string want = std::string(",\r\n") + kCsvBanner + "\r\nACC_X,Angle_ROL,\r\n-12,1.5,\r\n-12,1.5,\r\n\r\n";
    // "-" reads the capture from standard input.
    const CliResult fromStdin = runOrq("csv --fields Angle_ROL,ACC_X --trigger Angle-ROL - < " + capture);
    ASSERT_EQ(fromStdin.status, 0) << fromStdin.err;
    EXPECT_EQ(fromStdin.out, want);
    const std::string out = tempPath("out.csv");
    // With --out, standard output stays empty and the file gets the same bytes; reading 3 bytes at
    // a time changes nothing.
    const CliResult toFile = runOrq("csv --fields ACC_X,Angle_ROL --trigger Angle-ROL --chunk 3 --out " + out + " " + capture);
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(readFile(out), want);
    // The plain form for data tools, with either line end.
    const CliResult plain = runOrq("csv --plain --fields ACC_X,Angle_ROL --trigger Angle-ROL " + capture);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, "ACC_X,Angle_ROL\n-12,1.5\n-12,1.5\n");
    const CliResult crlf = runOrq("csv --plain --crlf --fields ACC_X --trigger Angle-ROL " + capture);
    ASSERT_EQ(crlf.status, 0) << crlf.err;
    EXPECT_EQ(crlf.out, "ACC_X\r\n-12\r\n-12\r\n");
}

TEST(CsvCli, BadUsageIsOneLineAndExitTwo) {
    const std::string capture = writeTemp("empty.bin", std::string());
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {"--trigger ACC-X " + capture, "--fields is required"},
        {"--fields ACC_X " + capture, "--trigger is required"},
        {"--fields ACC_X,ACC_W --trigger ACC-X " + capture, "unknown field \"ACC_W\""},
        {"--fields ACC_X --trigger ACC-W " + capture, "unknown trigger \"ACC-W\""},
        {"--fields ACC_X --trigger Timer " + capture, "a capture has no clock"},
        {"--fields ACC_X --trigger Timer --rate 501 --port /dev/null", "--rate needs"},
        {"--fields ACC_X --trigger ACC-X", "no input"},
        {"--fields ACC_X --trigger ACC-X --seconds 3 " + capture, "--seconds needs --port"},
        {"--fields ACC_X --trigger ACC-X /no/such/file", "/no/such/file"},
        {"--fields ACC_X --trigger ACC-X --crlf " + capture, "--crlf goes with --plain"},
    };
    // Every refusal exits with 2 and writes one line to stderr that starts "orq csv: ".
    for (const auto& c : cases) {
        const CliResult r = runOrq("csv " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("orq csv: ", 0), 0u) << r.err;
    }
    // An output file that cannot be created exits with 1, not the usage code 2.
    EXPECT_EQ(runOrq("csv --fields ACC_X --trigger ACC-X --out /no/such/dir/x.csv " + capture).status, 1);
}
