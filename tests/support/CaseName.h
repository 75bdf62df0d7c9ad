#pragma once

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <string>

// A parameterised case named by its `name` field, as gtest allows names: letters, digits, '_'.
struct CaseName
{
    template <class C>
    std::string operator()(const ::testing::TestParamInfo<C> &info) const
    {
        std::string n = info.param.name;
        std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return n;
    }
};
