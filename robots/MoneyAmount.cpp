/*
 * Writes an amount to a stream as whole dollars, the fraction cut off toward zero.
 */
#include "robots/MoneyAmount.h"

#include <cmath>
#include <sstream>

void FormatMoney(std::ostream& out, float amount) {
  out << '$';
  double whole = std::isfinite(amount) ? std::trunc(static_cast<double>(amount)) : 0.0;
  if (whole < 0) {
    out << '-';
    whole = -whole;
  }
  const long long value = static_cast<long long>(whole);
  const long long thousands = value / 1000, rest = value % 1000;
  if (thousands > 0) {
    out << thousands << ',';
    // Restores the zeros that the division drops: 1005 splits into 1 and 5, printed as "$1,005".
    if (rest < 100) out << (rest < 10 ? "00" : "0");
  }
  out << rest;
}

std::string MoneyAmount::ToString() const {
  std::ostringstream text;
  FormatMoney(text, amount);
  return text.str();
}
