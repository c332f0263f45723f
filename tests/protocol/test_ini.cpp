#include <gtest/gtest.h>

#include "ini_file.h"
#include "user_frames.h"

using namespace orq;

TEST(Ini, ReadsBackExactlyAndKeepsWhatItDoesNotKnow) {
    IniFile ini;
    const std::string text = "; comment\r\n[LINK]\r\nMode=3\r\nOther=x y\r\n\r\n[Data_Check]\r\nEnable=1\r\n";
    ini.parse(text);
    EXPECT_EQ(ini.text(), text);
    EXPECT_EQ(ini.readInteger("LINK", "Mode", 0), 3);
    EXPECT_EQ(ini.readInteger("link", "mode", 0), 3);
    ini.writeInteger("LINK", "Mode", 1);
    ini.writeInteger("LINK", "New", -1);
    ini.writeBool("3D", "Model", true);
    EXPECT_EQ(ini.text(),
              "; comment\r\n[LINK]\r\nMode=1\r\nOther=x y\r\nNew=-1\r\n\r\n[Data_Check]\r\nEnable=1\r\n[3D]\r\nModel=1\r\n");
}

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
    EXPECT_TRUE(ini.readBool("A", "C", true));
    EXPECT_EQ(ini.readString("nosection", "B", "d"), "d");
}

TEST(Ini, ValuesStayOnOneLine) {
    IniFile ini;
    ini.writeString("发送设置", "TX1STR", "AA\r\nBB");
    IniFile back;
    back.parse(ini.text());
    EXPECT_EQ(back.readString("发送设置", "TX1STR", ""), "AA  BB");
}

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
