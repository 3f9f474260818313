/*
 * Checks that preset JSON text is accepted or refused at the parser's limits: total size, nesting
 * depth, digit counts in numbers and exponents, and UTF-8 validity. It also checks how single
 * parameter values are turned into normalised floats. On files, it checks that reading refuses
 * oversized files, that a loaded preset with deep nesting leaves the processor untouched, and that
 * a written file reads back with its members in a fixed order. The file tests use the PresetTest
 * fixture, which gives them a temporary home folder, a processor and a preset manager.
 */
#include "PresetTest.h"

#include "presets/PresetFile.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
// Passes a pointer and an explicit length rather than a C string, so an embedded NUL byte and the
// bytes after it reach the parser.
juce::var parse (const std::string& text)
{
    return PresetFile::parse (text.data(), text.size());
}

// Builds balanced empty arrays, for example nested (3) gives "[[[]]]", so the nesting depth is
// exactly the argument.
std::string nested (int depth)
{
    return std::string ((size_t) depth, '[') + std::string ((size_t) depth, ']');
}

std::string withParameter (const std::string& value)
{
    // Inserts the value text unquoted as the brightness member, so any token (number, string, or
    // malformed text) lands where the parser expects a number.
    return R"({"parameters": {"brightness": )" + value + "}}";
}

// Valid JSON of exactly the given size.
std::string paddedTo (size_t size)
{
    const std::string object = withParameter ("0.5");
    // Pads with trailing spaces, which count as JSON whitespace, so the text stays valid at any
    // size. The size must be at least the object's own length, or the unsigned subtraction wraps.
    return object + std::string (size - object.size(), ' ');
}
} // namespace

TEST (PresetFileParse, RefusesTextBeyondItsBounds)
{
    // Pairs with the accepted list below to show the bounds are inclusive: maxFileBytes and
    // maxNestingDepth pass, and one more is refused. A thirteen-digit integer part is refused
    // while twelve digits pass. A ten-digit exponent is refused while nine digits pass.
    const std::pair<const char*, std::string> refused[] = {
        { "empty", "" },
        { "over the size bound", paddedTo ((size_t) PresetFile::maxFileBytes + 1) },
        { "deeply nested", R"({"parameters": )" + nested (200000) + "}" },
        { "one level too deep", nested (PresetFile::maxNestingDepth + 1) },
        { "long integer part", withParameter ("1234567890123") },
        { "long negative integer", withParameter ("-1234567890123") },
        { "digits after a stray point", withParameter ("-.99999999999999999999") },
        { "digits after a minus and a quote", withParameter ("- \"66666666666666666666\"") },
        { "a minus at the end", "[-  " },
        { "long exponent", withParameter ("1e1234567890") },
        { "long signed exponent", withParameter ("1.5E-1234567890") },
        { "invalid UTF-8", "{\"parameters\": {\"\xff\xfe\": 0.5}}" },
        { "truncated UTF-8", "{\"a\": \"\xe2\x82\"}" },
        { "overlong UTF-8", "{\"a\": \"\xc0\xa2\"}" },
        { "UTF-8 surrogate", "{\"a\": \"\xed\xa0\x80\"}" },
        { "NUL byte", std::string ("{\"a\": 1}\0[[[[", 13) },
    };

    // A refused text parses to a void var rather than to a partial object.
    for (const auto& [what, text] : refused)
        EXPECT_TRUE (parse (text).isVoid()) << what;
}

TEST (PresetFileParse, AcceptsWhatRealPresetsHold)
{
    // Digit limits apply only to number tokens: a long fraction and a twenty-digit key are
    // accepted. Brackets inside double- or single-quoted strings do not count toward the nesting
    // depth.
    const std::pair<const char*, std::string> accepted[] = {
        { "at the size bound", paddedTo ((size_t) PresetFile::maxFileBytes) },
        { "at the nesting bound", nested (PresetFile::maxNestingDepth) },
        { "brackets inside strings", R"({"name": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"[[[[", "x": '{{{{'})" },
        { "a long fraction", withParameter ("0.349999994039535522460937500000") },
        { "the longest integer part", withParameter ("123456789012") },
        { "the longest exponent", withParameter ("1e-123456789") },
        { "digits in a key", R"({"12345678901234567890": 1})" },
        { "byte-order mark", "\xef\xbb\xbf" + withParameter ("0.5") },
        { "multi-byte names", "{\"Gro\xc3\x9f\xe2\x82\xac\xf0\x9f\x8e\xb5\": 1}" },
    };

    for (const auto& [what, text] : accepted)
        EXPECT_TRUE (parse (text).isObject() || parse (text).isArray()) << what;
}

TEST (PresetFileParse, NormalisedValueClampsAndSkipsNonFiniteNumbers)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // Numbers and numeric strings are clamped into 0 to 1, so 1e300 gives 1 and -2 gives 0. A
    // string is read by its leading number, so "0.5 and more" gives 0.5. Non-numeric text, void
    // and arrays give 0. NaN, infinities, and strings that yield them give no value.
    // "1234567890123" also gives no value, although as a finite number it would clamp to 1.
    const std::pair<juce::var, std::optional<float>> cases[] = {
        { 0.25, 0.25f }, { 1.5, 1.0f }, { -2, 0.0f }, { 1e300, 1.0f }, { -1e300, 0.0f },
        { true, 1.0f }, { false, 0.0f }, { "0.75", 0.75f }, { "0.5 and more", 0.5f }, { "text", 0.0f },
        { juce::var(), 0.0f }, { juce::var (juce::Array<juce::var> { 0.5 }), 0.0f },
        { std::nan (""), std::nullopt }, { infinity, std::nullopt }, { -infinity, std::nullopt },
        { "nan", std::nullopt }, { "-inf", std::nullopt }, { "1E0000001000000000000", std::nullopt },
        { "1234567890123", std::nullopt },
    };

    for (const auto& [entry, expected] : cases)
        EXPECT_EQ (PresetFile::normalisedValue (entry), expected) << juce::JSON::toString (entry);
}

using PresetFileRead = PresetTest;

TEST_F (PresetFileRead, RefusesFilesOverTheBoundBeforeReading)
{
    // The file is one byte over the bound, so the first read must fail. Rewriting it one byte
    // shorter puts it exactly at the bound, which must read as an object.
    const auto file = temporaryHome.root.getChildFile ("big.json");
    const auto text = paddedTo ((size_t) PresetFile::maxFileBytes + 1);
    ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));

    EXPECT_TRUE (PresetFile::read (file).isVoid());

    ASSERT_TRUE (file.replaceWithData (text.data(), text.size() - 1));
    EXPECT_TRUE (PresetFile::read (file).isObject());
    EXPECT_TRUE (PresetFile::read (temporaryHome.root.getChildFile ("missing.json")).isVoid());
}

TEST_F (PresetFileRead, HostileFileLoadsNothing)
{
    // The valid brightness member comes before the deep member, so an unchanged brightness shows
    // that nothing from the file is applied once the file is refused.
    const auto text = R"({"parameters": {"brightness": 0.9, "timbre": )" + nested (100000) + "}}";
    userFolder().createDirectory();
    ASSERT_TRUE (userFolder().getChildFile ("Deep.json").replaceWithData (text.data(), text.size()));
    const auto brightness = processor.plain ("brightness");

    EXPECT_FALSE (manager.loadPreset ("Deep"));
    EXPECT_EQ (processor.plain ("brightness"), brightness);
}

TEST_F (PresetFileRead, WrittenFileReadsBackWithItsMembersInOrder)
{
    const auto file = temporaryHome.root.getChildFile ("written.json");
    juce::DynamicObject::Ptr parameters (new juce::DynamicObject());
    // The stored double is the float 0.35f widened, so it reads back equal to 0.35f but not to the
    // double 0.35, as the checks below confirm.
    parameters->setProperty ("brightness", (double) 0.35f);

    ASSERT_TRUE (PresetFile::write (file, juce::var (parameters.get()), juce::JSON::parse (R"({"tonic": 2})"), "Tavren", true));

    const auto text = file.loadFileAsString();
    // The written text contains neither a carriage return nor a line feed, so the whole preset is
    // a single line.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto preset = PresetFile::read (file);
    juce::StringArray members;
    for (const auto& member : preset.getDynamicObject()->getProperties())
        members.add (member.name.toString());

    // Members come back in write order: parameters, customState, version, plugin, factory.
    EXPECT_EQ (members, juce::StringArray ({ "parameters", "customState", "version", "plugin", "factory" }));
    EXPECT_EQ ((float) (double) preset["parameters"]["brightness"], 0.35f);
    EXPECT_NE ((double) preset["parameters"]["brightness"], 0.35);
    EXPECT_EQ (preset["customState"]["tonic"], juce::var (2));
    EXPECT_EQ (preset["version"], juce::var ("1.0.0"));
    EXPECT_EQ (preset["plugin"], juce::var ("Tavren"));
    EXPECT_EQ (preset["factory"], juce::var (true));

    // With an empty custom state and the factory flag false, the customState and factory members
    // are left out entirely rather than written empty or false.
    ASSERT_TRUE (PresetFile::write (file, juce::var (parameters.get()), {}, "Tavren", false));
    EXPECT_FALSE (PresetFile::read (file).hasProperty ("customState"));
    EXPECT_FALSE (PresetFile::read (file).hasProperty ("factory"));
}
