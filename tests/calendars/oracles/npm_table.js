// Prints dates of the npm packages jalaali-js and lunar-javascript, one a line:
//   persian FIRST LAST        -> "year sdn" for 1 Farvardin of the Persian years
//                                FIRST to LAST (jalaali-js, the 33-year rule)
//   chinese FIRST LAST STEP   -> "sdn year month leap day" for every STEP-th day
//                                from serial day number FIRST to LAST
//                                (lunar-javascript; the year numbered by the
//                                Gregorian year it begins in, leap 1 for a leap
//                                month)
//   chinese-months FIRST LAST -> the same for the day FIRST and for each day to
//                                LAST that begins a month: the days between
//                                follow from them
// Run from a folder whose node_modules holds both packages.
"use strict";
const jalaali = require("jalaali-js");
const { Solar } = require("lunar-javascript");

// Serial day numbers of Gregorian dates, and back, by the days since 1970.
const SDN_OF_1970 = 2440588;
const DAY_MS = 86400000;
function sdnOf(y, m, d) {
    return Math.round(Date.UTC(y, m - 1, d) / DAY_MS) + SDN_OF_1970;
}
function dateOf(sdn) {
    const t = new Date((sdn - SDN_OF_1970) * DAY_MS);
    return [t.getUTCFullYear(), t.getUTCMonth() + 1, t.getUTCDate()];
}

const [kind, ...numbers] = process.argv.slice(2);
const [first, last, step] = numbers.map(Number);
const out = [];
if (kind === "persian") {
    for (let year = first; year <= last; year++) {
        const g = jalaali.toGregorian(year, 1, 1);
        out.push(year + " " + sdnOf(g.gy, g.gm, g.gd));
    }
} else if (kind === "chinese" || kind === "chinese-months") {
    const months = kind === "chinese-months";
    for (let sdn = first; sdn <= last; sdn += months ? 1 : step) {
        const [y, m, d] = dateOf(sdn);
        const lunar = Solar.fromYmd(y, m, d).getLunar();
        const month = lunar.getMonth();
        if (!months || sdn === first || lunar.getDay() === 1) {
            out.push([sdn, lunar.getYear(), Math.abs(month), month < 0 ? 1 : 0, lunar.getDay()].join(" "));
        }
    }
}
process.stdout.write(out.join("\n") + "\n");
