#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Rows of the parameterised tests carry a `name`: it names the test and is
// what gtest prints for the row, so test lists show the input, not bytes.
// Declared in each test file's own unnamed namespace, where the rows live,
// so that gtest finds PrintTo beside them.
namespace sendrik {
namespace {

template <class Row>
requires requires(const Row& row) {
    row.name;
}
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

struct CaseName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};

}  // namespace
}  // namespace sendrik
