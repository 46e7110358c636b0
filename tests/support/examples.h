// The examples that the README and the manual page print, found by their markers, for the tests
// that build them as printed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace mevrolxx::testing {

// The lines of the fenced block (its fence may name a language) after
// "<!-- include example: MARKER -->".
inline std::string readmeExample(const std::string& readme, const std::string& marker) {
    const std::size_t at = readme.find("<!-- include example: " + marker + " -->\n");
    if (at == std::string::npos) return "";
    const std::size_t fence = readme.find("```", at);
    const std::size_t open = readme.find('\n', fence);
    const std::size_t close = readme.find("\n```\n", open);
    if (fence == std::string::npos || open == std::string::npos || close == std::string::npos) {
        return "";
    }
    return readme.substr(open + 1, close + 1 - (open + 1));
}

// The lines between .EX and .EE after the comment "include example: MARKER", with the page's
// escapes read back.
inline std::string manualExample(const std::string& manual, const std::string& marker) {
    const std::size_t at = manual.find(".\\\" include example: " + marker + "\n");
    if (at == std::string::npos) return "";
    const std::size_t open = manual.find("\n.EX\n", at);
    const std::size_t close = manual.find("\n.EE\n", open);
    if (open == std::string::npos || close == std::string::npos) return "";
    std::string text = manual.substr(open + 5, close + 1 - (open + 5));
    std::string plain;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\\') {
            plain += text[k];
        } else if (text.compare(k, 2, "\\-") == 0) {
            plain += '-';
            ++k;
        } else if (text.compare(k, 2, "\\e") == 0) {
            plain += '\\';
            ++k;
        } else if (text.compare(k, 2, "\\&") == 0) {
            ++k;
        } else {
            ADD_FAILURE() << "an escape the test does not read: " << text.substr(k, 4);
        }
    }
    return plain;
}

// The tool's arguments from the example's first line, a comment that holds the command:
// "; mevrolxx ARGUMENTS", "// mevrolxx ARGUMENTS" or "/* mevrolxx ARGUMENTS */".
inline std::vector<std::string> commandOf(const std::string& example) {
    std::istringstream words(example.substr(0, example.find('\n')));
    std::string word;
    words >> word;
    EXPECT_TRUE(word == ";" || word == "//" || word == "/*") << word;
    const bool block = word == "/*";
    words >> word;
    EXPECT_EQ(word, "mevrolxx");
    std::vector<std::string> arguments;
    while (words >> word) arguments.push_back(word);
    if (block) {
        EXPECT_FALSE(arguments.empty() || arguments.back() != "*/") << "no */ closing the line";
        if (!arguments.empty()) arguments.pop_back();
    }
    return arguments;
}

}  // namespace mevrolxx::testing
