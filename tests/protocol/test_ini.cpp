/*
 * Checks the settings-file class and the frame tables stored in it. parse() takes text and text()
 * gives it back, and the read methods look up a section and key and return a default when there is
 * no usable value. The write methods change a key where it stands or add a key or section. load()
 * and save() go through the file system and explain a failure in a string. UserFrameTables fills
 * its tables from an IniFile and writes them back into one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "ini_file.h"
#include "user_frames.h"

using namespace orq;

// Unchanged text comes back byte for byte, comment and CR LF included. An existing key is
// rewritten in place. A new key goes after the section's last key and before its blank line. An
// unknown section is appended at the end.
TEST(Ini, ReadsBackExactlyAndKeepsWhatItDoesNotKnow) {
    IniFile ini;
    const std::string text = "; comment\r\n[LINK]\r\nMode=3\r\nOther=x y\r\n\r\n[Data_Check]\r\nEnable=1\r\n";
    ini.parse(text);
    EXPECT_EQ(ini.text(), text);
    EXPECT_EQ(ini.readInteger("LINK", "Mode", 0), 3);
    // Lower-case names still find [LINK] and Mode, so lookups ignore case.
    EXPECT_EQ(ini.readInteger("link", "mode", 0), 3);
    ini.writeInteger("LINK", "Mode", 1);
    ini.writeInteger("LINK", "New", -1);
    ini.writeBool("3D", "Model", true);
    EXPECT_EQ(ini.text(),
              "; comment\r\n[LINK]\r\nMode=1\r\nOther=x y\r\nNew=-1\r\n\r\n[Data_Check]\r\nEnable=1\r\n[3D]\r\nModel=1\r\n");
}

// Every reader falls back on its default when the section or key is absent, the value is empty or
// it is not a number. "$1F" reads as hex 31 and "0x10" as 16.
TEST(Ini, DefaultsAndNumberParsing) {
    IniFile ini;
    ini.parse("[A]\nB=7\nC=abc\nD=$1F\nE=0x10\nF=-3\nG=\nT=2\nZ=0\n");
    EXPECT_EQ(ini.readInteger("A", "missing", 42), 42);
    EXPECT_EQ(ini.readInteger("A", "C", 42), 42);
    EXPECT_EQ(ini.readInteger("A", "G", 42), 42);
    EXPECT_EQ(ini.readInteger("A", "D", 0), 31);
    EXPECT_EQ(ini.readInteger("A", "E", 0), 16);
    EXPECT_EQ(ini.readInteger("A", "F", 0), -3);
    EXPECT_TRUE(ini.readBool("A", "T", false));  // any non-zero integer
    EXPECT_FALSE(ini.readBool("A", "Z", true));
    // C=abc is no integer, so readBool returns its default, as readInteger does.
    EXPECT_TRUE(ini.readBool("A", "C", true));
    EXPECT_EQ(ini.readString("nosection", "B", "d"), "d");
}

TEST(Ini, ValuesStayOnOneLine) {
    IniFile ini;
    // The value holds a CR LF; it is written as two spaces, so that parsing it back cannot start a
    // new line or key.
    ini.writeString("发送设置", "TX1STR", "AA\r\nBB");
    IniFile back;
    back.parse(ini.text());
    EXPECT_EQ(back.readString("发送设置", "TX1STR", ""), "AA  BB");
}

TEST(Ini, ShapesOfFilesReadAndWrittenBack) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        // Line breaks become CR LF; key lines and headers are written tidy.
        {"[A]\n  k = v  \n[ B ]\nx=1", "[A]\r\nk=v\r\n[B]\r\nx=1\r\n"},
        // Lines before the first section, comments and lines without a key stay.
        {"; top\r\n[S]\r\n# note\r\n=orphan\r\nplain\r\n", "; top\r\n[S]\r\n# note\r\n=orphan\r\nplain\r\n"},
        {"", ""},
        {"\r\n\r\n", "\r\n\r\n"},
    };
    // Each shape gets a fresh IniFile, so nothing carries over from the case before.
    for (const Case& c : cases) {
        IniFile ini;
        ini.parse(c.in);
        EXPECT_EQ(ini.text(), c.out) << c.in;
    }
}

// [A] and [a] both match "A". A read takes the first of them that holds the key, and writing an
// existing key changes it in the section where it lives, here y in [a].
TEST(Ini, RepeatedSectionsAndAddedKeys) {
    IniFile ini;
    ini.parse("[A]\r\nx=1\r\n\r\n[B]\r\nq=0\r\n[a]\r\nx=2\r\ny=3\r\n");
    EXPECT_EQ(ini.readInteger("A", "x", 0), 1);  // the first section that has the key
    EXPECT_EQ(ini.readInteger("A", "y", 0), 3);
    ini.writeInteger("A", "y", 4);
    ini.writeInteger("A", "z", 5);   // a new key joins the first section, before its blank line
    ini.writeInteger("C", "n", 6);   // a new section goes at the end
    // Lower-case "c" lands in the [C] just added rather than opening another section.
    ini.writeInteger("c", "m", 7);
    ini.writeString("C", "N", "8");  // names compare without regard to case
    EXPECT_EQ(ini.readInteger("A", "z", 0), 5);
    EXPECT_EQ(ini.readString("C", "n", ""), "8");
    EXPECT_EQ(ini.text(),
              "[A]\r\nx=1\r\nz=5\r\n\r\n[B]\r\nq=0\r\n[a]\r\nx=2\r\ny=4\r\n[C]\r\nn=8\r\nm=7\r\n");
    // The written text parses back to exactly itself.
    IniFile back;
    back.parse(ini.text());
    EXPECT_EQ(back.text(), ini.text());
}

// A missing file gives Missing. A directory, a file over 1 MiB or a file with binary bytes gives
// Failed, with the reason in err, and leaves the IniFile empty.
TEST(Ini, FilesThatCannotBeSettingsAreRefusedWithTheReason) {
    const std::string dir = ::testing::TempDir();
    IniFile ini;
    std::string err;
    EXPECT_EQ(ini.load(dir + "no-such.INI", &err), ReadResult::Missing);
    EXPECT_EQ(ini.load(dir, &err), ReadResult::Failed);
    EXPECT_NE(err.find("Is a directory"), std::string::npos) << err;
    // The process id in the name keeps parallel runs from sharing the file.
    const std::string big = dir + "big-" + std::to_string(::getpid()) + ".INI";
    {
        std::ofstream f(big, std::ios::binary);
        const std::string headers(1 << 20, '\n');
        for (int i = 0; i <= 1; ++i) f << headers;  // 2 MiB
    }
    // Content set before the refused load, to show that the load clears it as well.
    ini.parse("[A]\r\nk=1\r\n");
    EXPECT_EQ(ini.load(big, &err), ReadResult::Failed);
    EXPECT_NE(err.find("larger than 1 MiB"), std::string::npos) << err;
    EXPECT_EQ(ini.text(), "");  // nothing of it, and nothing of before
    // A binary file where a settings file should be is no settings file.
    {
        std::ofstream f(big, std::ios::binary | std::ios::trunc);
        // Settings lines followed by binary bytes; the explicit length 10 keeps the zero bytes,
        // which a plain C string would cut off.
        f << "[COM_SET]\r\nCOM_Baud=3\r\n" << std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10);
    }
    EXPECT_EQ(ini.load(big, &err), ReadResult::Failed);
    EXPECT_NE(err.find("not a text file"), std::string::npos) << err;
    // Even the well-formed lines before the binary bytes are not kept.
    EXPECT_EQ(ini.readInteger("COM_SET", "COM_Baud", 0), 0);
    std::remove(big.c_str());
    EXPECT_FALSE(ini.save(dir, &err));
    EXPECT_NE(err.find("Is a directory"), std::string::npos) << err;
}

// An empty IniFile yields the built-in defaults. Changed tables are saved, the saved keys appear
// in the order asserted, and loading that output gives the changes back.
TEST(UserFrameTables, DefaultsAndRoundTrip) {
    UserFrameTables t;
    IniFile empty;
    t.load(empty);
    EXPECT_FALSE(t.USER_FRAME_ENABLE[0]);
    EXPECT_TRUE(t.USER_FRAME_SHOW[9]);
    EXPECT_EQ(t.USER_FRAME_TYPE[4][29], UF_INT16);
    EXPECT_EQ(t.USER_FRAME_HEAD[2], "88");
    EXPECT_EQ(t.USER_DATA_FRAME[19], 0);

    t.USER_FRAME_ENABLE[2] = true;
    t.USER_FRAME_TYPE[2][5] = UF_FLOAT;
    t.USER_DATA_FRAME[7] = 2;
    t.USER_DATA_ADDR[7] = 5;
    IniFile out;
    t.save(out);
    EXPECT_NE(out.text().find("[帧设置2]\r\n使能=1\r\n显示=1\r\n帧头=88\r\n功能字=\r\n数据类型0=1"), std::string::npos);
    UserFrameTables back;
    back.load(out);
    EXPECT_TRUE(back.USER_FRAME_ENABLE[2]);
    EXPECT_EQ(back.USER_FRAME_TYPE[2][5], UF_FLOAT);
    EXPECT_EQ(back.USER_DATA_FRAME[7], 2);
    EXPECT_EQ(back.USER_DATA_ADDR[7], 5);
}
