// The small widgets, typed into as a user types.
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "widgets.h"

using namespace orq;

// Any number is taken while typing; leaving the field brings it to the
// nearer end of the range.
TEST(ClampingSpinBox, TakesTheTypedNumberAndClampsItOnLeaving) {
    const struct {
        const char* typed;
        int value;
    } cases[] = {{"70000", 65535}, {"-5", 0}, {"12345", 12345}, {"99999999999999999999", 65535}, {"0", 0}};
    for (const auto& c : cases) {
        ClampingSpinBox box;
        box.setRange(0, 65535);
        box.setValue(100);
        box.show();
        box.setFocus();
        QLineEdit* edit = box.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed)) << c.typed;  // every keystroke kept
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(box.value(), c.value) << c.typed;
    }
}
