// The reader of address books: a table of cards, read as the library lines they
// give and the problems they show, held against python3-vobject, and a .vcf file
// read by the program with the library files.
#include "library/contacts.h"

#include "reference.h"
#include "run_tevo.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One row of the table: a card, the library lines it must give and the problems it must show. An
// empty problems list means that none may be reported, not that they go unchecked. Rows with
// oracle false are still held against lines and problems, but stay out of the comparison with
// python3-vobject.
struct CardCase {
    const char* what;
    std::string card;
    std::string lines;                 // contacts_as_lines
    std::vector<std::string> problems; // "line: reason"
    bool oracle;                       // python3-vobject reads it too
};

std::string card(const std::string& version, const std::string& body) {
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + body + "END:VCARD\r\n";
}

// A line is B or S, month, day, and a year or four blanks: 1 March 1958 gives "B03011958 Mum",
// --0614 gives "B0614     Ann". Unfolding drops the line break and one blank or tab, so "Anna",
// break, two blanks, "Lee" keeps one blank, while a single tab leaves "AnnaLee". Each control
// character in a name becomes a blank: =0D=0A gives two, =00 one. A card without a date is
// reported at its FN line, or at BEGIN when it has no name either.
const std::vector<CardCase>& card_cases() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // and both tests that walk the table see the same rows.
    static const std::vector<CardCase> cases = {
        {"4.0 basic and ISO date",
         card("4.0", "FN:Mum\r\nBDAY:1958-03-01\r\n"),
         "B03011958 Mum\n",
         {},
         true},
        {"3.0 basic date",
         card("3.0", "FN:Mum\r\nN:;;;;\r\nBDAY:19580301\r\n"),
         "B03011958 Mum\n",
         {},
         true},
        {"2.1 with N only",
         card("2.1", "N:Brandauer;Otto;Karl\r\nBDAY:19290614\r\n"),
         "B06141929 Otto Karl Brandauer\n",
         {},
         true},
        {"no year, both forms",
         card("4.0", "FN:Ann\r\nBDAY:--0614\r\nANNIVERSARY:--06-15\r\n"),
         "B0614     Ann\nS0615     Ann\n",
         {},
         true},
        {"date and time",
         card("4.0", "FN:Ann\r\nBDAY:19961022T140000\r\n"),
         "B10221996 Ann\n",
         {},
         true},
        {"date, time and zone",
         card("3.0", "FN:Ann\r\nBDAY:1987-09-27T08:30:00-06:00\r\n"),
         "B09271987 Ann\n",
         {},
         true},
        {"value date",
         card("4.0", "FN:Ann\r\nBDAY;VALUE=date:20000101\r\n"),
         "B01012000 Ann\n",
         {},
         true},
        {"group and lower case",
         card("3.0", "item1.fn:Ann\r\nitem2.bday:2000-01-01\r\n"),
         "B01012000 Ann\n",
         {},
         true},
        {"X-ANNIVERSARY",
         card("3.0", "FN:Bo\r\nX-ANNIVERSARY:1990-07-20\r\n"),
         "S07201990 Bo\n",
         {},
         true},
        {"folded name",
         card("4.0", "FN:Anna\r\n  Lee\r\nBDAY:2000-02-29\r\n"),
         "B02292000 Anna Lee\n",
         {},
         true},
        {"folded by a tab",
         card("4.0", "FN:Anna\r\n\tLee\r\nBDAY:2000-02-03\r\n"),
         "B02032000 AnnaLee\n",
         {},
         true},
        {"escapes",
         card("4.0", "FN:Lee\\, Anna\\; Jr\r\nBDAY:2000-02-03\r\n"),
         "B02032000 Lee, Anna; Jr\n",
         {},
         true},
        {"UTF-8 name",
         card("4.0", "FN:J\xC3\xBCrgen \xE6\x9D\x8E\r\nBDAY:2000-02-03\r\n"),
         "B02032000 J\xC3\xBCrgen \xE6\x9D\x8E\n",
         {},
         true},
        {"quoted-printable UTF-8",
         card("2.1", "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen M=C3=BCller\r\n"
                     "BDAY:19580301\r\n"),
         "B03011958 J\xC3\xBCrgen M\xC3\xBCller\n",
         {},
         true},
        {"bare QUOTED-PRINTABLE",
         card("2.1", "FN;QUOTED-PRINTABLE:A=3DB\r\nBDAY:19580301\r\n"),
         "B03011958 A=B\n",
         {},
         true},
        {"quoted-printable soft line break",
         card("2.1", "FN;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen M=C3=BC=\r\nller\r\n"
                     "BDAY:19580301\r\n"),
         "B03011958 J\xC3\xBCrgen M\xC3\xBCller\n",
         {},
         false},
        {"ISO-8859-1",
         card("2.1", "FN;CHARSET=ISO-8859-1:M\xFCller\r\nBDAY:19580301\r\n"),
         "B03011958 M\xC3\xBCller\n",
         {},
         false},
        {"LF line ends",
         "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nBDAY:2000-01-01\nEND:VCARD\n",
         "B01012000 Ann\n",
         {},
         true},
        {"Apple's year left out",
         card("3.0", "FN:Ann\r\nBDAY;X-APPLE-OMIT-YEAR=1604:1604-03-05\r\n"),
         "B0305     Ann\n",
         {},
         true},
        {"year 0000", card("4.0", "FN:Ann\r\nBDAY:0000-03-05\r\n"), "B0305     Ann\n", {}, true},
        {"no date",
         card("4.0", "FN:Bob\r\nTEL:123\r\n"),
         "",
         {"3: card without a birthday or anniversary"},
         true},
        {"no date and no name",
         card("4.0", "TEL:123\r\n"),
         "",
         {"1: card without a birthday or anniversary"},
         true},
        {"date as text",
         card("4.0", "FN:Bob\r\nBDAY;VALUE=text:circa 1800\r\n"),
         "",
         {"4: date given as text"},
         true},
        {"year only",
         card("4.0", "FN:Bob\r\nBDAY:1800\r\n"),
         "",
         {"4: date without a month and day"},
         true},
        {"year and month",
         card("4.0", "FN:Bob\r\nBDAY:1800-04\r\n"),
         "",
         {"4: date without a month and day"},
         true},
        {"day alone",
         card("4.0", "FN:Bob\r\nBDAY:---12\r\n"),
         "",
         {"4: date without a month and day"},
         true},
        {"month 13",
         card("4.0", "FN:Bob\r\nBDAY:1990-13-01\r\n"),
         "",
         {"4: month or day out of range"},
         true},
        {"29 February of a common year",
         card("4.0", "FN:Bob\r\nBDAY:1990-02-29\r\n"),
         "",
         {"4: month or day out of range"},
         true},
        {"day first", card("4.0", "FN:Bob\r\nBDAY:01.03.1958\r\n"), "", {"4: not a date"}, true},
        {"one good date of two",
         card("4.0", "FN:Bob\r\nBDAY:1990-02-30\r\nANNIVERSARY:2010-06-01\r\n"),
         "S06012010 Bob\n",
         {"4: month or day out of range"},
         true},
        {"a date but no name",
         card("4.0", "BDAY:1990-02-03\r\n"),
         "",
         {"1: card without a name"},
         true},
        {"unended card",
         "BEGIN:VCARD\r\nFN:Ann\r\nBDAY:2000-01-01\r\n",
         "B01012000 Ann\n",
         {"1: card without END:VCARD"},
         false},
        {"stray line",
         "hello\r\n" + card("4.0", "FN:Ann\r\nBDAY:2000-01-01\r\n"),
         "B01012000 Ann\n",
         {"1: line outside a card"},
         false},
        {"a card inside a card",
         card("2.1", "FN:Ann\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:Agent\r\nBDAY:19700101\r\n"
                     "END:VCARD\r\nBDAY:20000101\r\n"),
         "B01012000 Ann\n",
         {},
         false},
        {"first of two birthdays",
         card("4.0", "FN:Ann\r\nBDAY:2000-01-01\r\nBDAY:2001-01-01\r\n"),
         "B01012000 Ann\n",
         {},
         true},
        {"control characters in a name",
         card("2.1", "FN;ENCODING=QUOTED-PRINTABLE:A=0D=0AB=00C\r\nBDAY:20000101\r\n"),
         "B01012000 A  B C\n",
         {},
         false},
    };
    return cases;
}

// Gives problems the form used in CardCase::problems. The quoted text is left out here;
// ProblemsQuoteTheirLine checks it.
std::vector<std::string> problem_lines(const Contacts& contacts) {
    std::vector<std::string> lines;
    for (const ContactProblem& problem : contacts.problems) {
        lines.push_back(std::to_string(problem.line) + ": " + problem.reason);
    }
    return lines;
}

// Both checks are EXPECT, so a failing row is named by its what and the rows after it still run.
TEST(Contacts, TableOfCards) {
    for (const CardCase& c : card_cases()) {
        const Contacts contacts = read_contacts(c.card);
        EXPECT_EQ(contacts_as_lines(contacts), c.lines) << c.what;
        EXPECT_EQ(problem_lines(contacts), c.problems) << c.what;
    }
}

TEST(Contacts, ProblemsQuoteTheirLine) {
    const Contacts contacts =
        read_contacts(card("4.0", "FN:Bob\r\nBDAY:1990-\r\n 13-01\r\n") + card("4.0", "FN:Al\r\n"));
    // Must stop the test on a mismatch, since the next lines index both problems.
    ASSERT_EQ(contacts.problems.size(), 2u);
    EXPECT_EQ(contacts.problems[0].text, "BDAY:1990-13-01");
    EXPECT_EQ(contacts.problems[1].text, "FN:Al");
    EXPECT_EQ(contacts.problems[1].line, 9u);
}

// The dot is required and case is ignored. The last check asks the same of filename_matches, which
// has to accept a name in mixed case too.
TEST(Contacts, NamesEndInVcf) {
    EXPECT_TRUE(is_contacts_name("family.vcf"));
    EXPECT_TRUE(is_contacts_name("/a/b/Family.VCF"));
    EXPECT_FALSE(is_contacts_name("vcf"));
    EXPECT_FALSE(is_contacts_name("family.vcard"));
    EXPECT_TRUE(filename_matches("family.VcF"));
}

// No result is compared: the test passes when reading and formatting both return. The inputs stop
// in the middle of a card, end a card never begun, fold a line with none before it, hold a lone
// NUL byte, or end in a soft line break with nothing to join.
TEST(Contacts, EmptyAndBrokenInputs) {
    for (const std::string& input :
         {std::string(), std::string("\r\n\r\n"), std::string("BEGIN:VCARD"),
          std::string("END:VCARD\r\n"), std::string(" folded first\r\n"), std::string(1, '\0'),
          std::string("BEGIN:VCARD\r\nFN;ENCODING=QUOTED-PRINTABLE:=\r\n"),
          std::string("BEGIN:VCARD\r\nBDAY;X-APPLE-OMIT-YEAR=\"\":--0101\r\nFN:=\r\n")}) {
        const Contacts contacts = read_contacts(input);
        (void)contacts_as_lines(contacts);
    }
}

// Every case that python3-vobject can read, as one file, gives the same dates.
TEST(Contacts, AgreesWithVobject) {
    const std::string script = TEVO_ORACLES "/vobject_dates.py";
    TEVO_REQUIRE_REFERENCE(
        tevo_test::command_succeeds(std::string(TEVO_PYTHON) + " -c 'import vobject'"),
        "python3-vobject");
    const tevo_test::TempFolder folder;
    const std::string path = folder.path() + "/cards.vcf";
    std::string cards;
    // The cards are joined into one text, so this also shows that a card with a rejected date, or
    // one with LF line ends, does not disturb those after it.
    for (const CardCase& c : card_cases()) {
        if (c.oracle) {
            cards += c.card;
        }
    }
    tevo_test::write_file(path, cards);
    std::string expected;
    // Each date becomes one line such as "B|3|1|1958|Mum", numbers without padding, in the order
    // read. The script has to print the same form in the same order, as the two texts are compared
    // whole. Cards whose dates were all rejected add nothing.
    for (const ContactDate& date : read_contacts(cards).dates) {
        expected += std::string(date.kind == event_birthday ? "B" : "S") + "|" +
                    std::to_string(date.month) + "|" + std::to_string(date.day) + "|" +
                    std::to_string(date.year) + "|" + date.name + "\n";
    }
    // popen hands the command to a shell, so both paths are quoted to stay single arguments.
    const std::string command = std::string(TEVO_PYTHON) + " " + tevo_test::shell_quoted(script) +
                                " " + tevo_test::shell_quoted(path);
    std::string got;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // Reads until fread returns 0, so the script's whole output is taken before pclose waits
        // for it to end.
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
            got.append(buffer, n);
        }
        // pclose gives the exit status of the command, so a script that fails halfway is caught
        // even if it printed something.
        EXPECT_EQ(pclose(pipe), 0);
    }
    // If popen fails, the block above is skipped and got stays empty; this check then fails too
    // and points to missing output rather than to a wrong date.
    EXPECT_FALSE(got.empty());
    EXPECT_EQ(got, expected);
}

// The program reads a .vcf file among the library files, for one day and for
// the days ahead, with ages.
TEST(Contacts, ReadAsALibraryFile) {
    const tevo_test::TempFolder folder;
    const std::string path = folder.path() + "/family.vcf";
    tevo_test::write_file(path, card("3.0", "FN:Mum\r\nBDAY:1958-06-14\r\n") +
                                    card("4.0", "FN:Cat\r\nBDAY:--0615\r\n") +
                                    card("4.0", "FN:Nobody\r\n"));
    tevo_test::RunOptions options;
    // The date is given day first, 14 June 2003, and +y adds the age: 2003 - 1958 = 45. Cat's
    // birthday is the day after, so she must not appear in this run.
    options.args = {"-c", "-f14062003", "+y", path};
    tevo_test::RunResult result = tevo_test::run_tevo(options);
    EXPECT_EQ(result.out, "\nHappy Birthday to...\nIn 1958 Mum (45th birthday)\n"
                          "\nThat's all for today.\n");
    // The card for Nobody has no date, which read_contacts reports as a problem, yet an ordinary
    // run prints nothing about it and still ends with status 0.
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    // +a1 takes in one day more, so Cat appears under Sunday, without "In" and a year because her
    // card gives none. +y is gone from the arguments, and with it Mum's age.
    options.args = {"-c", "-f14062003", "+a1", path};
    result = tevo_test::run_tevo(options);
    EXPECT_EQ(result.out, "\nHappy Birthday to...\nSat Jun 14 In 1958 Mum\nSun Jun 15 Cat\n"
                          "\nThat's all for today.\n");
}

} // namespace
