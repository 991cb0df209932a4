/*
 * Checks vCard text joined into content lines, a line split into property parts, and values
 * decoded.
 */
#include "library/vcard_lines.h"

#include <gtest/gtest.h>

namespace {

TEST(VcardLines, FoldedAndSoftBrokenLinesAreJoined) {
    // Unfolding removes the line break and one blank, so the second blank still parts Ann from
    // Lee.
    const auto lines =
        content_lines("BEGIN:VCARD\r\nFN:Ann\r\n  Lee\nNOTE;ENCODING=QUOTED-PRINTABLE:a=\nb\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].text, "FN:Ann Lee");
    EXPECT_EQ(lines[1].number, 2u);
    EXPECT_EQ(lines[2].text, "NOTE;ENCODING=QUOTED-PRINTABLE:ab");
}

TEST(VcardLines, PropertyIsTakenApartAtTheColonNoQuoteEncloses) {
    Property property;
    // The group prefix item1. is dropped from the name, and parameter lookup ignores case.
    ASSERT_TRUE(parse_property("item1.BDAY;X-NOTE=\"a:b\";VALUE=date:2003-06-14", property));
    EXPECT_EQ(property.name, "BDAY");
    EXPECT_EQ(param_value(property.params, "x-note"), "a:b");
    EXPECT_EQ(param_value(property.params, "VALUE"), "date");
    EXPECT_EQ(property.value, "2003-06-14");
    EXPECT_FALSE(parse_property("no colon here", property));
}

TEST(VcardLines, ValuesAreDecodedAsTheirParametersSay) {
    Property property;
    // Byte F6 is ö in ISO-8859-1 and becomes C3 B6 in UTF-8.
    ASSERT_TRUE(parse_property("FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:J=F6rg", property));
    EXPECT_EQ(decoded_value(property), "J\xC3\xB6rg");
    // An escaped semicolon does not split, and an escaped n becomes a blank.
    const std::vector<std::string> parts = text_components("Lee;Ann\\;Marie;\\n");
    EXPECT_EQ(parts, (std::vector<std::string>{"Lee", "Ann;Marie", " "}));
}

} // namespace
