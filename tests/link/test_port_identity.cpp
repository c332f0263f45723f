// Which returning port is the adapter that was unplugged.
#include <gtest/gtest.h>

#include "port_identity.h"

using namespace orq;

namespace {
// Builds a USB port identity from the fields the cases vary. An empty serial or location string
// models an adapter that reports none, so the cases below show matching by serial number first,
// then by USB location, then by the path alone.
PortIdentity usb(const char* path, quint16 vid, quint16 pid, const char* serial, const char* location) {
    PortIdentity p;
    p.path = QString::fromLatin1(path);
    p.usb = true;
    p.vendor = vid;
    p.product = pid;
    p.serial = QString::fromLatin1(serial);
    p.location = QString::fromLatin1(location);
    return p;
}
}  // namespace

TEST(PortIdentity, TheSameAdapterUnderAnyNameAndNoOther) {
    const PortIdentity withSerial = usb("/dev/ttyUSB0", 0x0403, 0x6001, "A50285BI", "1-1.2");
    const PortIdentity noSerial = usb("/dev/ttyUSB0", 0x1A86, 0x7523, "", "1-1.2");
    const PortIdentity bare = usb("/dev/ttyACM0", 0x1A86, 0x7523, "", "");
    struct Case {
        PortIdentity lost, now;
        bool same;
        const char* why;
    } cases[] = {
        {withSerial, usb("/dev/ttyUSB3", 0x0403, 0x6001, "A50285BI", "2-1"), true, "serial number, any port and name"},
        {withSerial, usb("/dev/ttyUSB0", 0x0403, 0x6001, "A9999999", "1-1.2"), false, "another serial in the same port"},
        {withSerial, usb("/dev/ttyUSB0", 0x0403, 0x6015, "A50285BI", "1-1.2"), false, "another product"},
        {withSerial, usb("/dev/ttyUSB0", 0x0403, 0x6001, "", "1-1.2"), false, "a serial number is not lost on the way"},
        {noSerial, usb("/dev/ttyUSB4", 0x1A86, 0x7523, "", "1-1.2"), true, "same USB port, new name"},
        {noSerial, usb("/dev/ttyUSB0", 0x1A86, 0x7523, "", "1-1.3"), false, "another USB port, old name"},
        {bare, usb("/dev/ttyACM0", 0x1A86, 0x7523, "", ""), true, "nothing but the name to go by"},
        {bare, usb("/dev/ttyACM1", 0x1A86, 0x7523, "", ""), false, "nothing but the name, and it differs"},
        {identityOfPath("/tmp/board"), identityOfPath("/tmp/board"), true, "a pseudo-terminal's path"},
        {identityOfPath("/dev/ttyUSB0"), withSerial, false, "a path is no USB adapter"},
    };
    // Each case is checked on its own, and the failure message names the case.
    for (const Case& c : cases) EXPECT_EQ(sameAdapter(c.lost, c.now), c.same) << c.why;

    // Both returning adapters share vendor and product and report no serial, so only the location
    // tells them apart. ttyUSB1 sits at 1-1.2 as noSerial did, while ttyUSB0 keeps the old name at
    // another location and must not be chosen.
    const std::vector<PortIdentity> now = {usb("/dev/ttyUSB0", 0x1A86, 0x7523, "", "1-1.3"),
                                           usb("/dev/ttyUSB1", 0x1A86, 0x7523, "", "1-1.2")};
    // findReturned gives a pointer to the match in the list, or null. withSerial's vendor and
    // product fit neither entry, and an empty list also gives null.
    ASSERT_NE(findReturned(noSerial, now), nullptr);
    EXPECT_EQ(findReturned(noSerial, now)->path, "/dev/ttyUSB1");
    EXPECT_EQ(findReturned(withSerial, now), nullptr);
    EXPECT_EQ(findReturned(withSerial, {}), nullptr);
}
