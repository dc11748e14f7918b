// The error the record class raises when a property is given a value it
// does not take: a number (380, "invalid property value"), the source
// "MarcClass" and a description, which is also what() gives. It is an
// std::invalid_argument, so a caller that catches that catches it too.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vellory {

inline constexpr int32_t kMarcErrInvalidPropertyValue = 380;

class MarcClassError : public std::invalid_argument {
 public:
  MarcClassError(int32_t number, std::string description)
      : std::invalid_argument(description), number_(number), description_(std::move(description)) {}
  int32_t Number() const { return number_; }
  const std::string& Source() const { return source_; }
  const std::string& Description() const { return description_; }

 private:
  int32_t number_;
  std::string source_ = "MarcClass";
  std::string description_;
};

}  // namespace vellory
