#pragma once

// The D-Bus messages the bridge reads and writes, apart from any bus library: a method call as its
// path, interface, member, signature and arguments, and a reply or signal body as a tree of values.

#include <cstdint>
#include <string>
#include <vector>

namespace atspi {

// One value of a body. Basic types keep their D-Bus type code; containers are 'a' (with the signature
// of its elements), 'r' (a struct), 'v' (a variant of one value) and 'e' (a dictionary entry).
struct Value {
    char type = 'i';
    std::int64_t number = 0; // y, n, q, i, u, x, t, b
    double real = 0; // d
    std::string text; // s, o, g; for 'a' the signature of its elements
    std::vector<Value> items;

    static Value integer(std::int64_t v, char type = 'i');
    static Value boolean(bool v);
    static Value real64(double v);
    static Value string(std::string v, char type = 's');
    static Value array(std::string elementSignature, std::vector<Value> items = {});
    static Value record(std::vector<Value> items);
    static Value variant(Value inner);
    static Value entry(Value key, Value value);
};

std::string signatureOf(const Value& value);
std::string signatureOf(const std::vector<Value>& values);

// An argument of a call: a basic value, or for a variant the basic value inside it (variantType is its
// type, type is 'v').
struct Argument {
    char type = 'i';
    char variantType = 0;
    std::int64_t number = 0;
    std::string text;
};

struct Call {
    std::string path;
    std::string interface;
    std::string member;
    std::string signature;
    std::vector<Argument> arguments;
};

struct Reply {
    std::string error; // a D-Bus error name; empty for a method return
    std::string message;
    std::vector<Value> values;
};

struct Signal {
    std::string path;
    std::string interface;
    std::string member;
    std::vector<Value> values;
};

} // namespace atspi
