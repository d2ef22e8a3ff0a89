// Money as the screens show it: "$" and the amount, with one separator
// before the last three digits ($1,000, $50,000, $1234,567). A negative
// amount keeps its thousands: "$-1,500".
#pragma once
#include <ostream>
#include <string>

void FormatMoney(std::ostream& out, float amount);

class MoneyAmount {
 public:
  explicit MoneyAmount(int value) : amount(static_cast<float>(value)) {}
  virtual ~MoneyAmount() = default;
  std::string ToString() const;

  float amount;
};
