// Prints the dates of node's built-in ICU calendars (Intl.DateTimeFormat), one a
// line, for every STEP-th serial day number from FIRST to LAST:
//   chinese FIRST LAST STEP   -> "sdn year month leap day": the year numbered by
//                                the Gregorian year it begins in, leap 1 for a
//                                leap month
//   hebrew FIRST LAST STEP    -> "sdn year month day", the months numbered from
//                                Tishri (1) to Elul (13), Adar I and the only Adar
//                                6, Adar II 7
//   persian, islamic-civil, islamic-tbla, coptic, ethiopic FIRST LAST STEP
//                             -> "sdn year month day"
// Needs no package: node's ICU knows these calendars.
"use strict";

const SDN_OF_1970 = 2440588;
const DAY_MS = 86400000;

const HEBREW_MONTHS = {
    Tishri: 1, Heshvan: 2, Kislev: 3, Tevet: 4, Shevat: 5, "Adar I": 6, Adar: 6,
    "Adar II": 7, Nisan: 8, Iyar: 9, Sivan: 10, Tamuz: 11, Av: 12, Elul: 13,
};

const [calendar, ...numbers] = process.argv.slice(2);
const [first, last, step] = numbers.map(Number);
const format = new Intl.DateTimeFormat("en-u-ca-" + calendar, {
    timeZone: "UTC", year: "numeric", month: calendar === "hebrew" ? "long" : "numeric",
    day: "numeric",
});
if (format.resolvedOptions().calendar !== calendar) {
    process.stderr.write("ICU has no calendar " + calendar + "\n");
    process.exit(1);
}
const out = [];
for (let sdn = first; sdn <= last; sdn += step) {
    const parts = {};
    for (const part of format.formatToParts(new Date((sdn - SDN_OF_1970) * DAY_MS))) {
        parts[part.type] = part.value;
    }
    if (calendar === "chinese") {
        const leap = parts.month.endsWith("bis") ? 1 : 0;
        out.push(`${sdn} ${parts.relatedYear} ${parseInt(parts.month, 10)} ${leap} ${parts.day}`);
    } else {
        const month = calendar === "hebrew" ? HEBREW_MONTHS[parts.month] : parts.month;
        out.push(`${sdn} ${parts.year} ${month} ${parts.day}`);
    }
}
process.stdout.write(out.join("\n") + "\n");
