/*
 * Turns an incoming sd-bus method call into a Call (path, interface, member, signature and a flat
 * list of arguments) and writes reply values back into a message. readCall peeks at each top-level
 * argument in turn and accepts only basic types, or variants that hold one basic type, reading
 * both through readBasic. Strings longer than kLongestArgument are refused before they are copied.
 * appendValues walks a Value tree recursively, opening a container for arrays, structs, dict
 * entries and variants and appending each leaf at the width its type code needs, and passes sd-bus
 * failures back as negative errno values.
 */
#include "SdBusMessage.h"

#include <cerrno>
#include <cstring>

namespace atspi {

namespace {

bool isBasic(char t)
{
    // strchr also finds the string's terminator, so without the second test a type of 0 would
    // count as basic.
    return std::strchr("ynqiuxtbdsog", t) != nullptr && t != 0;
}

// Strings go to a.text and every numeric type to a.number; returns sd-bus's result, or -E2BIG for
// an over-long string.
int readBasic(sd_bus_message* m, char type, Argument& a)
{
    switch (type) {
    case 's':
    case 'o':
    case 'g': {
        const char* s = nullptr;
        int r = sd_bus_message_read_basic(m, type, &s);
        // The length is checked before the assignment, so an over-long string is never copied: a
        // 70000-byte string gives r > 0, 70000 > 65536, and -E2BIG.
        if (r > 0 && s && std::strlen(s) > kLongestArgument)
            return -E2BIG;
        if (r > 0)
            a.text = s ? s : "";
        return r;
    }
    case 'd': {
        double d = 0;
        int r = sd_bus_message_read_basic(m, type, &d);
        // A double is truncated toward zero to fit the integer field: 2.9 becomes 2 and -2.9
        // becomes -2.
        a.number = static_cast<std::int64_t>(d);
        return r;
    }
    default: {
        // Wide enough for every integer type; sd-bus writes as many bytes as the type has.
        union {
            std::uint8_t y;
            std::int16_t n;
            std::uint16_t q;
            std::int32_t i;
            std::uint32_t u;
            std::int64_t x;
            std::uint64_t t;
            int b;
        } v {};
        // The union is zero-initialised, so a narrow type such as 'y' leaves the bytes it does not
        // fill at zero.
        int r = sd_bus_message_read_basic(m, type, &v);
        switch (type) {
        case 'y':
            a.number = v.y;
            break;
        case 'n':
            a.number = v.n;
            break;
        case 'q':
            a.number = v.q;
            break;
        case 'i':
            a.number = v.i;
            break;
        case 'u':
            a.number = v.u;
            break;
        case 'b':
            // sd-bus reads a boolean as an int; any nonzero value becomes 1.
            a.number = v.b ? 1 : 0;
            break;
        case 'x':
            a.number = v.x;
            break;
        default:
            // 't' reaches this branch; its unsigned 64-bit value is cast to the signed field.
            a.number = static_cast<std::int64_t>(v.t);
            break;
        }
        return r;
    }
    }
}

} // namespace

std::optional<Call> readCall(sd_bus_message* m, std::string* why)
{
    Call call;
    const char* path = sd_bus_message_get_path(m);
    const char* interface = sd_bus_message_get_interface(m);
    const char* member = sd_bus_message_get_member(m);
    // The second argument asks for the signature of the whole body, which is used in the error
    // text.
    const char* signature = sd_bus_message_get_signature(m, 1);
    call.path = path ? path : "";
    call.interface = interface ? interface : "";
    call.member = member ? member : "";
    call.signature = signature ? signature : "";
    for (;;) {
        char type = 0;
        const char* contents = nullptr;
        // Returns 0 at the end of the body; for a container, contents is the signature of what it
        // holds.
        int r = sd_bus_message_peek_type(m, &type, &contents);
        if (r == 0)
            break;
        if (r < 0) {
            *why = "the arguments cannot be read";
            return std::nullopt;
        }
        Argument a;
        a.type = type;
        if (isBasic(type)) {
            r = readBasic(m, type, a);
        } else if (type == 'v' && contents && std::strlen(contents) == 1 && isBasic(contents[0])) {
            a.variantType = contents[0];
            r = sd_bus_message_enter_container(m, 'v', contents);
            if (r > 0)
                r = readBasic(m, contents[0], a);
            if (r > 0)
                r = sd_bus_message_exit_container(m);
        } else {
            *why = "no method takes arguments of the form \"" + call.signature + "\"";
            return std::nullopt;
        }
        // Checked before the general failure so the reason names the limit.
        if (r == -E2BIG) {
            *why = "an argument is longer than " + std::to_string(kLongestArgument) + " bytes";
            return std::nullopt;
        }
        if (r < 0) {
            *why = "the arguments cannot be read";
            return std::nullopt;
        }
        call.arguments.push_back(std::move(a));
    }
    return call;
}

int appendValues(sd_bus_message* m, const std::vector<Value>& values)
{
    for (const Value& v : values) {
        int r = 0;
        switch (v.type) {
        case 'a':
        case 'r':
        case 'e':
        case 'v': {
            // An array's element signature comes from v.text; a struct, dict entry or variant
            // derives its signature from its items.
            std::string contents = v.type == 'a' ? v.text : signatureOf(v.items);
            // 'e' and 'r' map to sd-bus's dict-entry and struct codes; 'a' and 'v' are used as
            // they stand.
            char container = v.type == 'e' ? static_cast<char>(SD_BUS_TYPE_DICT_ENTRY)
                : v.type == 'r'            ? static_cast<char>(SD_BUS_TYPE_STRUCT)
                                           : v.type;
            r = sd_bus_message_open_container(m, container, contents.c_str());
            if (r >= 0)
                r = appendValues(m, v.items);
            if (r >= 0)
                r = sd_bus_message_close_container(m);
            break;
        }
        case 's':
        case 'o':
        case 'g':
            r = sd_bus_message_append_basic(m, v.type, v.text.c_str());
            break;
        case 'd':
            r = sd_bus_message_append_basic(m, 'd', &v.real);
            break;
        case 'b': {
            int b = v.number != 0;
            r = sd_bus_message_append_basic(m, 'b', &b);
            break;
        }
        case 'y': {
            auto y = static_cast<std::uint8_t>(v.number);
            r = sd_bus_message_append_basic(m, 'y', &y);
            break;
        }
        case 'n':
        case 'q': {
            // 'q' shares the 16-bit path; the bits are kept, so 65535 becomes int16 -1 and is sent
            // as the unsigned 65535.
            auto n = static_cast<std::int16_t>(v.number);
            r = sd_bus_message_append_basic(m, v.type, &n);
            break;
        }
        case 'i':
        case 'u': {
            auto i = static_cast<std::int32_t>(v.number);
            r = sd_bus_message_append_basic(m, v.type, &i);
            break;
        }
        default: {
            std::int64_t x = v.number;
            r = sd_bus_message_append_basic(m, v.type, &x);
            break;
        }
        }
        // Stops at the first failure; values appended before it stay in the message.
        if (r < 0)
            return r;
    }
    return 0;
}

} // namespace atspi
