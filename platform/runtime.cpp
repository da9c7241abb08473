/*
 * Number reading and writing that do not depend on the process locale. leadingNumber and val take
 * the numeric prefix of a text and parse it with readDecimal, which uses from_chars. roundTo
 * rounds on the 15-significant-digit decimal form of a value, so halves carry upward on the
 * decimal digits rather than on the binary value. format applies a pattern of optional leading $,
 * comma grouping and decimals, and plainNumber and printNumber produce the text forms used by
 * Var::text.
 */
#include "platform/runtime.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace vb {

namespace {

// Reads a plain decimal number ("-12.5", "3e-2") the same under every locale of the process: the C library's
// conversions follow LC_NUMERIC, which the toolkit sets from the user's environment, and a decimal comma
// there would cut "8183.75" to 8183. A number too large for a double reads as infinity, a tiny one as 0.
double readDecimal(const std::string& text) {
    double value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    (void)end;
    // from_chars leaves value untouched on overflow, so the direction is worked out from the text
    // itself.
    if (ec == std::errc::result_out_of_range) {
        const bool negative = !text.empty() && text.front() == '-';
        const std::size_t e = text.find_first_of("eE");
        const std::string digits = text.substr(0, e);
        // A positive exponent means too large; without one, a nonzero digit before any point does.
        // "1e400" gives infinity, "1e-400" gives 0.
        const bool tooLarge = e != std::string::npos ? std::atoi(text.c_str() + e + 1) > 0
                                                     : digits.find_first_of("123456789") < digits.find('.');
        value = tooLarge ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -value : value;
    }
    return value;
}

} // namespace

// Spaces and tabs are skipped, then an optional sign, digits and a single point; any other
// character ends the number. " -3.5abc" reads -3.5, "1.2.3" reads 1.2, and exponents are not read.
double leadingNumber(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::string digits;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-') digits += '-';
        ++i;
    }
    bool any = false;
    bool point = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            any = true;
        } else if (c == '.' && !point) {
            digits += '.';
            point = true;
        } else {
            break;
        }
    }
    // No digits at all ("", "-", ".") read as 0.
    if (!any) return 0.0;
    return readDecimal(digits);
}

double val(const QString& text) {
    // Characters outside Latin-1 become "?", which ends a number as any other letter does.
    return leadingNumber(text.toLatin1().toStdString());
}

double roundTo(double value, int decimals) {
    // Infinities, NaN and zero come back unchanged.
    if (!std::isfinite(value) || value == 0.0) return value;
    const bool negative = value < 0;
    char buf[64] = {};
    std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific, 14);
    // buf: d.dddddddddddddde±XX, 15 significant digits, whatever the locale.
    std::string mantissa;
    for (const char* p = buf; *p && *p != 'e'; ++p)
        if (*p != '.') mantissa += *p;
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    const int intDigits = exponent + 1; // digits before the decimal point
    const int keep = intDigits + decimals;
    // Every significant digit is kept, so there is nothing to round.
    if (keep >= int(mantissa.size())) {
        const double v = readDecimal(buf);
        return negative ? -v : v;
    }
    // The value lies below the last kept place by more than one digit: 0.004 at 0 decimals has
    // keep -2 and gives 0.
    if (keep < 0) return 0.0;
    std::string kept = mantissa.substr(0, size_t(keep));
    // With keep 0 the loop cannot absorb the carry: 0.6 at 0 decimals keeps "", carries, and
    // becomes "1e0".
    bool carry = mantissa[size_t(keep)] >= '5';
    for (int i = int(kept.size()) - 1; carry && i >= 0; --i) {
        if (kept[size_t(i)] == '9') {
            kept[size_t(i)] = '0';
        } else {
            ++kept[size_t(i)];
            carry = false;
        }
    }
    int exp10 = intDigits - keep; // value = kept * 10^exp10
    // A carry out of the top digit adds a leading 1: 9.995 at 2 decimals keeps "999", rolls to
    // "000", becomes "1000e-2", that is 10.
    if (carry) kept.insert(kept.begin(), '1');
    if (kept.empty()) kept = "0";
    const std::string text = kept + "e" + std::to_string(exp10);
    const double v = readDecimal(text);
    return negative ? -v : v;
}

QString format(double value, const QString& pattern) {
    QString pat = pattern;
    const bool currency = pat.startsWith(u'$');
    if (currency) pat.remove(0, 1);
    const bool grouping = pat.contains(u',');
    const int point = pat.indexOf(u'.');
    // Decimals are the characters after the first point: "$#,##0.00" gives currency, grouping and
    // 2 decimals.
    const int decimals = point < 0 ? 0 : int(pat.size()) - point - 1;
    const double rounded = roundTo(value, decimals);
    // Taken after rounding, so -0.001 at 2 decimals rounds to -0 and prints with no minus sign.
    const bool negative = rounded < 0;
    QString digits = QString::number(std::fabs(rounded), 'f', decimals);
    if (grouping) {
        int intEnd = digits.indexOf(u'.');
        if (intEnd < 0) intEnd = int(digits.size());
        // 1234567.89 becomes "1,234,567.89"; i > 0 keeps a comma from leading the number.
        for (int i = intEnd - 3; i > 0; i -= 3)
            digits.insert(i, u',');
    }
    QString out;
    // The sign goes before the currency mark: -5 with "$0" gives "-$5".
    if (negative) out += u'-';
    if (currency) out += u'$';
    out += digits;
    return out;
}

QString plainNumber(double value) {
    if (value == 0.0) return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    if (s.contains(u'e')) {
        // Plain decimals for amounts that 'g' would put in exponent form.
        s = QString::number(value, 'f', 15);
        if (s.contains(u'.')) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.')) s.chop(1);
        }
    }
    return s;
}

QString printNumber(double value) {
    QString s = plainNumber(std::fabs(value));
    // Fractions lose their leading zero and every result gets a sign slot and a trailing space:
    // -0.25 gives "-.25 ", 0.5 gives " .5 ".
    if (s.startsWith(QStringLiteral("0."))) s.remove(0, 1);
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + s + u' ';
}

double Var::num() const {
    if (const double* d = std::get_if<double>(&v_)) return *d;
    if (const QString* s = std::get_if<QString>(&v_)) return val(*s);
    return 0.0;
}

QString Var::text() const {
    if (const double* d = std::get_if<double>(&v_)) return plainNumber(*d);
    if (const QString* s = std::get_if<QString>(&v_)) return *s;
    return {};
}

QString format(const Var& value, const QString& pattern) {
    if (value.isText()) {
        const QString s = value.text();
        bool ok = false;
        // Text is formatted only when the whole trimmed string parses as a number; "12abc" is
        // returned as it stands.
        const double d = s.trimmed().toDouble(&ok);
        return ok ? format(d, pattern) : s;
    }
    return format(value.num(), pattern);
}

} // namespace vb
