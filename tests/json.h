// SPDX-License-Identifier: MIT
// A JSON text read into a tree, for the harness to read a build's toolkit.json as the scripts do.
#ifndef VELTRAND_JSON_H
#define VELTRAND_JSON_H

#include <string>
#include <utility>
#include <vector>

struct json {
    enum kind { null, boolean, number, string, array, object } type = null;
    bool truth = false;
    double value = 0;
    std::string text;                                  // a string's characters, in UTF-8
    std::vector<json> items;                           // an array's
    std::vector<std::pair<std::string, json>> members; // an object's, in order

    // An object's member; throws std::runtime_error when it has none of that name.
    const json &operator[](const std::string &name) const;
};

// Throws std::runtime_error, with the offset, for a text that is not one JSON value.
json parse_json(const std::string &text);

#endif
