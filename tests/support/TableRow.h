#pragma once
// A row of a test table prints as its name, in failures and in the test list ctest shows,
// where gtest would otherwise dump its bytes. A file brings it in beside its rows with
// `using vendrake::test::PrintTo;`.

#include <ostream>
#include <string_view>

namespace vendrake::test {

template <class Row>
requires requires(const Row& row)
{
    std::string_view(row.name);
}
void PrintTo(const Row& row, std::ostream* out)
{
    *out << std::string_view(row.name);
}

} // namespace vendrake::test
