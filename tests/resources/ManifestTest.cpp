// The application manifest: the execution level and the DPI awareness the window system relies on.

#include "WindowQueries.h"

#include <gtest/gtest.h>
#include <span>
#include <string>
#include <string_view>

namespace {

// The resource number under which manifest() looks the manifest up, within the RT_MANIFEST type.
constexpr int ManifestId = 1;

std::string manifest()
{
    std::span<const std::byte> data = test::resourceData(RT_MANIFEST, ManifestId);
    // The string takes every byte of the resource, so a null byte inside or at the end of the text
    // stays in it, which the first test's null-byte check relies on.
    return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

// The text of the first element's opening tag, attributes included; empty when there is none.
std::string openingTag(const std::string& xml, const std::string& element)
{
    // The name matches as a prefix: the first '<' followed by those letters is taken, whatever
    // follows them.
    std::size_t start = xml.find("<" + element);
    if (start == std::string::npos)
        return {};
    std::size_t end = xml.find('>', start);
    // The tag runs up to its first '>', inclusive, hence the + 1: for "<a b='1'>" at 0, end is 8
    // and 9 characters come back.
    return end == std::string::npos ? std::string() : xml.substr(start, end - start + 1);
}

TEST(Manifest, IsAnXmlDocumentInUtf8)
{
    std::string xml = manifest();
    ASSERT_FALSE(xml.empty());
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"")) << xml.substr(0, 60);
    EXPECT_EQ(xml.find('\0'), std::string::npos) << "no null byte inside or after the text";
    EXPECT_NE(xml.find("</assembly>"), std::string::npos);
}

TEST(Manifest, RunsAsInvokerWithoutUiAccess)
{
    std::string tag = openingTag(manifest(), "requestedExecutionLevel");
    ASSERT_FALSE(tag.empty());
    // Both attributes are searched as exact text with double quotes, so single quotes or spaces
    // around '=' fail the test.
    EXPECT_NE(tag.find("level=\"asInvoker\""), std::string::npos) << tag;
    EXPECT_NE(tag.find("uiAccess=\"false\""), std::string::npos) << tag;
}

TEST(Manifest, DeclaresTheProcessDpiAware)
{
    std::string xml = manifest();
    std::string tag = openingTag(xml, "dpiAware");
    ASSERT_FALSE(tag.empty());
    // find(tag) lands on the same first occurrence openingTag found, so the value starts just past
    // that tag's '>'.
    std::size_t valueStart = xml.find(tag) + tag.size();
    std::size_t valueEnd = xml.find("</dpiAware>", valueStart);
    ASSERT_NE(valueEnd, std::string::npos);
    // The element's text must be exactly "true", with no whitespace around it.
    EXPECT_EQ(xml.substr(valueStart, valueEnd - valueStart), "true");
}

} // namespace
