// A header whose members break the naming rule, for the member_names_found test.
#pragma once

#include <string>

struct PublicFields {
  std::string Kept;
  int lowerStart = 0;
};

class PrivateFields {
 public:
  int Count() const { return count_ + total; }

 private:
  int count_ = 0;
  int total = 0;
};
