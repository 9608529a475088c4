#pragma once

#include <string>
#include <string_view>

namespace spectrum::testing_support {

// A test name from a text: ASCII letters, digits and underscores are kept, any other character
// becomes an underscore. The test framework itself refuses an empty name and a name given twice
// in one table, so a table with either does not start.
inline std::string caseNameOf(std::string_view text) {
  std::string name(text);
  for (char& ch : name) {
    const bool kept = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
    if (!kept) ch = '_';
  }
  return name;
}

// The names of a table whose cases carry a `name` field; the last argument of
// INSTANTIATE_TEST_SUITE_P:  INSTANTIATE_TEST_SUITE_P(Table, Suite, testing::Values(...), CaseName());
struct CaseName {
  template <class ParamInfo>
  std::string operator()(const ParamInfo& info) const {
    return caseNameOf(info.param.name);
  }
};

// The names of a table of plain values (sizes, flags, pairs): nameOf(value) names each case.
//   INSTANTIATE_TEST_SUITE_P(Sizes, Suite, testing::Values(64, 128),
//                            caseNamesBy([](int n) { return "Points" + std::to_string(n); }));
template <class NameOf>
auto caseNamesBy(NameOf nameOf) {
  return [nameOf](const auto& info) { return caseNameOf(nameOf(info.param)); };
}

}  // namespace spectrum::testing_support
