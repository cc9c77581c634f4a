/*
 * Builds the values of D-Bus message bodies and works out their signatures. Each named constructor
 * sets the type code and fills only the field that type uses. signatureOf walks the value tree:
 * structs and dictionary entries wrap their items' signatures, joined by the vector overload. An
 * array takes its element signature from text, not from its items, so an empty array still signs
 * fully.
 */
#include "Message.h"

namespace atspi {

Value Value::integer(std::int64_t v, char type)
{
    Value value;
    value.type = type;
    value.number = v;
    return value;
}

Value Value::boolean(bool v)
{
    // A boolean is kept as the number 0 or 1 under the code 'b'.
    return integer(v ? 1 : 0, 'b');
}

Value Value::real64(double v)
{
    Value value;
    value.type = 'd';
    value.real = v;
    return value;
}

Value Value::string(std::string v, char type)
{
    Value value;
    value.type = type;
    value.text = std::move(v);
    return value;
}

// array("s") with no items still signs as "as".
Value Value::array(std::string elementSignature, std::vector<Value> items)
{
    Value value;
    value.type = 'a';
    value.text = std::move(elementSignature);
    value.items = std::move(items);
    return value;
}

Value Value::record(std::vector<Value> items)
{
    Value value;
    value.type = 'r';
    value.items = std::move(items);
    return value;
}

// The inner value is kept as the only item. Its type never shows in the signature, which is just
// "v".
Value Value::variant(Value inner)
{
    Value value;
    value.type = 'v';
    value.items.push_back(std::move(inner));
    return value;
}

Value Value::entry(Value key, Value value)
{
    Value e;
    e.type = 'e';
    e.items.push_back(std::move(key));
    e.items.push_back(std::move(value));
    return e;
}

// A record of an integer and a string gives "(is)". An entry with a string key and a variant value
// gives "{sv}".
std::string signatureOf(const Value& value)
{
    switch (value.type) {
    case 'a':
        return "a" + value.text;
    case 'r':
        return "(" + signatureOf(value.items) + ")";
    case 'e':
        return "{" + signatureOf(value.items) + "}";
    case 'v':
        return "v";
    default:
        return std::string(1, value.type);
    }
}

std::string signatureOf(const std::vector<Value>& values)
{
    std::string out;
    for (const Value& v : values)
        out += signatureOf(v);
    return out;
}

} // namespace atspi
