#pragma once
// The small rules the program's figures and files depend on: reading the number at the start of a text,
// rounding to cents, the Format patterns, number text as written into boxes and files (client files of earlier
// installations hold it that way), and run-time errors carrying the error numbers the messages report.

#include <QString>
#include <exception>
#include <string_view>
#include <variant>

namespace vb {

// The number at the start of a text: blanks before it are skipped, then an optional sign, digits, one decimal
// point and digits; anything else ends it. "1,200.00" gives 1; a text without a number gives 0.
double val(const QString& text);
double leadingNumber(std::string_view text);

// The line end of the program's messages and files (Windows line ends, which client files and the programs
// reading our documents expect).
inline const QString CrLf = QStringLiteral("\r\n");

// Rounds to the given number of decimals, halves away from zero, on the value first taken to 15 significant
// digits, so that 1.005 gives 1.01 and 2.675 gives 2.68 as a person reading the figure expects.
double roundTo(double value, int decimals);
inline double roundCents(double value) {
    return roundTo(value, 2);
}

// The Format patterns of boxes, documents and files: "###0.00", "#0.00", "##0.00", "$##,##0.00", "$##,##0", "#0.0000", "#0".
// A leading "$" prints the currency sign after any minus ("-$50.00"); "," groups thousands; the digits after
// the point give the decimals.
QString format(double value, const QString& pattern);

// Number text as a box or a caption shows it: up to 15 significant digits, no exponent for
// ordinary amounts, no trailing zeros ("500.5", "3333.33333333333", "0.05", "-2").
QString plainNumber(double value);

// Number text as a client or settings file holds it (files of earlier installations read the same): a blank (or "-") before it and a blank after it, without
// a leading zero before the point (" 3 ", "-2 ", " .05 ").
QString printNumber(double value);

// Run-time error numbers that messages show.
enum ErrorNumber {
    ErrOverflow = 6,
    ErrOutOfMemory = 7,
    ErrSubscriptOutOfRange = 9,
    ErrDivisionByZero = 11,
    ErrTypeMismatch = 13,
    ErrFileNotFound = 53,
    ErrInputPastEndOfFile = 62,
    ErrPermissionDenied = 70,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrInvalidPropertyValue = 380,
};

// A run-time failure: the error number and, where a procedure numbers its steps or sections, the step.
class Error : public std::exception {
  public:
    explicit Error(int number, int step = 0, QString description = {})
        : number_(number), step_(step), description_(std::move(description)) {}
    int number() const { return number_; }
    int step() const { return step_; }
    void setStep(int step) { step_ = step; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return "run-time error"; }

  private:
    int number_;
    int step_;
    QString description_;
};

// A value that may be empty, a number or a text, for the few variables whose meaning switches between them
// (a line that reads "N/A" instead of an amount). Empty equals 0 and "".
class Var {
  public:
    Var() = default;
    Var(double v) : v_(v) {}
    Var(int v) : v_(double(v)) {}
    Var(const QString& s) : v_(s) {}
    Var(const char* s) : v_(QString::fromLatin1(s)) {}

    bool isEmpty() const { return std::holds_alternative<std::monostate>(v_); }
    bool isNumber() const { return std::holds_alternative<double>(v_); }
    bool isText() const { return std::holds_alternative<QString>(v_); }
    double num() const;
    QString text() const;

    bool operator==(const Var& other) const { return v_ == other.v_; }

  private:
    std::variant<std::monostate, double, QString> v_;
};

// Format of a value that may be text: a text that holds no number passes through unchanged ("N/A").
QString format(const Var& value, const QString& pattern);

// An amount of money as every window and document shows it: "$##,##0.00".
inline QString money(double value) {
    return format(value, QStringLiteral("$##,##0.00"));
}
inline QString money(const Var& value) {
    return format(value, QStringLiteral("$##,##0.00"));
}

} // namespace vb
