// The option scan and the source-name checks.
#include "app/options.h"

#include <gtest/gtest.h>

namespace mevrolxx {
namespace {

// The braced word lists in the tests become the vector parameter here, so each test can write its
// command line inside the call.
RunSettings scan(std::vector<std::string> arguments) {
    return parseOptions(arguments);
}

// The words that describe() adds for a dialect, each with its leading blank. Kick Assembler gives
// an empty text, so an expected text without a dialect word asserts that the default was kept.
std::string dialectName(SourceDialect dialect) {
    switch (dialect) {
        case SourceDialect::kickAssembler:
            return "";
        case SourceDialect::acme:
            return " acme";
        case SourceDialect::tass64:
            return " 64tass";
        case SourceDialect::ca65:
            return " ca65";
        case SourceDialect::dasm:
            return " dasm";
        case SourceDialect::xa:
            return " xa";
    }
    // Reached only by a value that is none of the cases above; the question mark then makes the
    // comparison in the test fail visibly.
    return " ?";
}

// "-d" and "-b" always; every other output asked for by its word and name.
std::string outputNames(const RunSettings& s) {
    // "-d" has an entry even when no argument asks for it: a missing one would give d=[?], while
    // the row without arguments expects d=[]. "-b" has none until it is asked for, so b=off means
    // not asked for and b=[] asked for without a name.
    const RequestedOutput* source = requestedOutput(s, "-d");
    const RequestedOutput* raw = requestedOutput(s, "-b");
    std::string text = "d=[" + (source != nullptr ? source->name : "?") +
                       "] b=" + (raw != nullptr ? "[" + raw->name + "]" : "off");
    // Written in the order of s.outputs, not sorted here, so the expected texts also check the
    // order in which the scan keeps the outputs.
    for (const RequestedOutput& output : s.outputs) {
        // These two already stand at the front of the text and would otherwise appear twice.
        if (output.kind->word == "-d" || output.kind->word == "-b") continue;
        text += " " + std::string(output.kind->word) + "=[" + output.name + "]";
    }
    return text;
}

// Puts the settings into one line in a fixed order, whatever the order of the arguments. A flag
// adds its word only when set, so a setting that is wrongly on changes the text as surely as one
// that is missing. The colour settings are not part of it; ColourOptionsDoNotCount checks them
// directly.
std::string describe(const RunSettings& s) {
    std::string unknown;
    for (const std::string& word : s.unknownWords) unknown += " ?[" + word + "]";
    // The label and the address depend on their own flags and not on their text, so l=[] tells an
    // option given without a value from one not given. "help asked" means a help word was given;
    // plain "help" means the help is shown without one, which in these rows goes with a count of
    // 0.
    return "s=[" + s.pictureFileName + "] " + outputNames(s) + dialectName(s.dialect) +
           (s.labelOutput ? " l=[" + s.labelName + "]" : "") +
           (s.spriteAddressGiven ? " at=[" + s.spriteAddress + "]" : "") +
           (s.hexNumbers ? " hex" : "") + (s.verbose ? " v" : "") + (s.pauseAtEnd ? " p" : "") +
           (s.quiet ? " q" : "") + (s.showVersion ? " version" : "") +
           (s.spritePad2Layout ? " spd2" : "") +
           (s.showHelp ? (s.helpAsked ? " help asked" : " help") : "") +
           " count=" + std::to_string(s.optionCount) + unknown;
}

TEST(OptionScan, Table) {
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        const char* settings;
    };
    // For example, "-l", "-s", "a.bmp": "-l" takes "-s" as its name, so "a.bmp" stands where an
    // option should and becomes unknown, and the count stays 0. An empty word ends the scan only
    // where an option is expected; after "-s" or "-l" it is simply the value. In "every option"
    // six of the seven options count, since "-p" does not.
    const Row rows[] = {
        {"no arguments", {}, "s=[] d=[] b=off help count=0"},
        {"pause alone does not count", {"-p"}, "s=[] d=[] b=off p help count=0"},
        {"uncounted and unknown words only",
         {"-f", "x.prg", "-S", "a.bmp"},
         "s=[] d=[] b=off -f=[x.prg] help count=0 ?[-S] ?[a.bmp]"},
        {"every option",
         {"-s", "a.bmp", "-d", "a.asm", "-b", "a.bin", "-acme", "-hex", "-v", "-p"},
         "s=[a.bmp] d=[a.asm] b=[a.bin] acme hex v p count=6"},
        {"help words count", {"-?", "-help", "-h"}, "s=[] d=[] b=off help asked count=3"},
        {"help with a full job",
         {"-h", "-s", "a.bmp", "-d", "a.asm"},
         "s=[a.bmp] d=[a.asm] b=off help asked count=3"},
        {"value takes an option word", {"-s", "-v"}, "s=[-v] d=[] b=off count=1"},
        {"value option last", {"-d", "x.asm", "-s"}, "s=[] d=[x.asm] b=off count=2"},
        {"raw without name", {"-s", "a.bmp", "-b"}, "s=[a.bmp] d=[] b=[] count=2"},
        {"empty word ends the scan", {"-v", "", "-s", "pic.bmp"}, "s=[] d=[] b=off v count=1"},
        {"empty value does not end it", {"-s", "", "-d", "o.asm"}, "s=[] d=[o.asm] b=off count=2"},
        {"repeated value replaces",
         {"-s", "one.bmp", "-s", "two.bmp"},
         "s=[two.bmp] d=[] b=off count=2"},
        {"repeated flag counts each time",
         {"-v", "-v", "-hex", "-hex"},
         "s=[] d=[] b=off hex v count=4"},
        {"case matters",
         {"-V", "-HEX", "-Acme", "-P", "-Q"},
         "s=[] d=[] b=off help count=0 ?[-V] ?[-HEX] ?[-Acme] ?[-P] ?[-Q]"},
        {"joined value is unknown",
         {"-sa.bmp", "-d=x.asm"},
         "s=[] d=[] b=off help count=0 ?[-sa.bmp] ?[-d=x.asm]"},
        {"a value is never an unknown word",
         {"-s", "-zz", "-d", "--what", "-l", "?"},
         "s=[-zz] d=[--what] b=off l=[?] count=2"},
        {"nothing after an empty word is read",
         {"-x", "", "-y", "-v"},
         "s=[] d=[] b=off help count=0 ?[-x]"},
        {"quiet does not count", {"-q"}, "s=[] d=[] b=off q help count=0"},
        {"quiet in a job",
         {"-s", "a.bmp", "-q", "-d", "a.asm"},
         "s=[a.bmp] d=[a.asm] b=off q count=2"},
        {"version does not count", {"--version"}, "s=[] d=[] b=off version help count=0"},
        {"version with the help and an unknown word",
         {"--version", "-h", "-version", "--help"},
         "s=[] d=[] b=off version help asked count=2 ?[-version]"},
        {"-spd2 does not count", {"-spd2"}, "s=[] d=[] b=off spd2 help count=0"},
        {"-spd2 with -f and -p alone",
         {"-spd2", "-f", "x.spd", "-p"},
         "s=[] d=[] b=off -f=[x.spd] p spd2 help count=0"},
        {"-spd2 in a job",
         {"-s", "a.bmp", "-spd2", "-d", "a.asm"},
         "s=[a.bmp] d=[a.asm] b=off spd2 count=2"},
        {"-spd2 as the name of -f", {"-f", "-spd2"}, "s=[] d=[] b=off -f=[-spd2] help count=0"},
        {"-spd2 after an empty word", {"-v", "", "-spd2"}, "s=[] d=[] b=off v count=1"},
        {"-spd2 spelt otherwise",
         {"-SPD2", "-spd", "-spd2=1", "spd2"},
         "s=[] d=[] b=off help count=0 ?[-SPD2] ?[-spd] ?[-spd2=1] ?[spd2]"},
        {"a new dialect flag alone counts as -acme does",
         {"-64tass"},
         "s=[] d=[] b=off 64tass count=1"},
        {"each dialect flag", {"-ca65", "-hex"}, "s=[] d=[] b=off ca65 hex count=2"},
        {"the last dialect flag wins",
         {"-xa", "-dasm", "-acme", "-ca65", "-64tass", "-xa"},
         "s=[] d=[] b=off xa count=6"},
        {"-acme last wins too", {"-dasm", "-v", "-acme"}, "s=[] d=[] b=off acme v count=3"},
        {"dasm after xa", {"-xa", "-dasm"}, "s=[] d=[] b=off dasm count=2"},
        {"dialect flags are case-sensitive",
         {"-DASM", "-Xa", "-CA65", "-64TASS"},
         "s=[] d=[] b=off help count=0 ?[-DASM] ?[-Xa] ?[-CA65] ?[-64TASS]"},
        {"a label name does not count", {"-l", "ship"}, "s=[] d=[] b=off l=[ship] help count=0"},
        {"label with a job",
         {"-s", "a.bmp", "-l", "ship", "-d", "a.s", "-64tass"},
         "s=[a.bmp] d=[a.s] b=off 64tass l=[ship] count=3"},
        {"label value takes an option word",
         {"-l", "-s", "a.bmp"},
         "s=[] d=[] b=off l=[-s] help count=0 ?[a.bmp]"},
        {"label last without a value", {"-v", "-l"}, "s=[] d=[] b=off l=[] v count=1"},
        {"empty label value does not end the scan",
         {"-l", "", "-v"},
         "s=[] d=[] b=off l=[] v count=1"},
        {"repeated label replaces",
         {"-l", "a", "-l", "b", "-v"},
         "s=[] d=[] b=off l=[b] v count=1"},
        {"-L is unknown", {"-L", "ship"}, "s=[] d=[] b=off help count=0 ?[-L] ?[ship]"},
        {"the new outputs count",
         {"-c", "a.c", "-prg", "a.prg"},
         "s=[] d=[] b=off -c=[a.c] -prg=[a.prg] count=2"},
        {"-at does not count", {"-at", "$2000"}, "s=[] d=[] b=off at=[$2000] help count=0"},
        {"-at takes an option word",
         {"-at", "-v", "-prg", ""},
         "s=[] d=[] b=off -prg=[] at=[-v] count=1"},
        {"-at last without a value", {"-v", "-at"}, "s=[] d=[] b=off at=[] v count=1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The left side is a std::string, so this compares the characters and not two pointers. A
        // row that fails does not stop the ones after it.
        EXPECT_EQ(describe(scan(row.arguments)), row.settings);
    }
}

TEST(LabelName, ALetterThenLettersDigitsAndUnderscoreUpTo32) {
    struct Row {
        // A std::string and not a C string, because one row holds a zero byte: cut at that byte,
        // "a\0b" would read as the valid name "a".
        std::string name;
        bool valid;
    };
    // The length limit is tested from both sides: "s" with 31 underscores makes 32 characters and
    // is valid, 33 are too many. The first character must be a letter, so a digit or an underscore
    // is refused there though both are accepted later in the name.
    const Row rows[] = {
        {"", false},
        {"1x", false},
        {"9", false},
        {"\xC3\xA9t\xC3\xA9", false},  // a letter outside ASCII
        {"sp\xC3\xA9", false},
        {"_x9", false},  // 64tass takes it as a local label
        {"_", false},
        {"a", true},
        {"z_", true},
        {"Ship_2", true},
        {"ZZ9_z", true},
        {"a-b", false},
        {"a b", false},
        {"a.b", false},
        {"ship:", false},
        {std::string("a\0b", 3), false},
        {"s" + std::string(31, '_'), true},
        {std::string(32, 'x'), true},
        {std::string(33, 'x'), false},
        {std::string(300, 'x'), false},
    };
    for (const Row& row : rows) EXPECT_EQ(isLabelName(row.name), row.valid) << row.name;
}

TEST(LabelName, SourceFormatCarriesItOnlyWithTheOption) {
    RunSettings settings = scan({"-s", "a.bmp", "-d", "a.s", "-dasm", "-hex", "-l", "ship"});
    SourceFormat format = sourceFormatOf(settings);
    EXPECT_EQ(format.dialect, SourceDialect::dasm);
    EXPECT_TRUE(format.hexNumbers);
    EXPECT_EQ(format.labelName, "ship");
    // The same job without the three options: the format falls back to Kick Assembler and decimal
    // numbers, and an empty label name stands for no "-l".
    settings = scan({"-s", "a.bmp", "-d", "a.s"});
    format = sourceFormatOf(settings);
    EXPECT_EQ(format.dialect, SourceDialect::kickAssembler);
    EXPECT_FALSE(format.hexNumbers);
    EXPECT_EQ(format.labelName, "");
}

TEST(OptionScan, PreviewIsAValueOptionThatDoesNotCount) {
    RunSettings settings = scan({"-preview", "out.png"});
    EXPECT_EQ(describe(settings), "s=[] d=[] b=off -preview=[out.png] help count=0");
    // Only "-s" counts, giving count=1. No " v" is expected, as "-v" was used up as a name, and
    // "b.png" is gone because the last "-preview" replaced it with an empty name.
    settings = scan({"-s", "a.bmp", "-preview", "-v", "-preview", "b.png", "-preview"});
    // The last one, without a name; "-v" was the first one's name.
    EXPECT_EQ(describe(settings), "s=[a.bmp] d=[] b=off -preview=[] count=1");
    // An unknown word takes no value, so the file name after it is reported as unknown too.
    EXPECT_EQ(describe(scan({"-s", "a.bmp", "-PREVIEW", "x.png"})),
              "s=[a.bmp] d=[] b=off count=1 ?[-PREVIEW] ?[x.png]");
}

// The outputs are listed in the order of the table, whatever the order of their options, and a
// repeated one keeps its place.
TEST(OptionScan, OutputsInTheOrderOfTheTable) {
    const RunSettings settings =
        scan({"-basic", "a.bas", "-prg", "a.prg", "-c", "a.c", "-preview", "p.png", "-f", "a.spd",
              "-b", "a.bin", "-d", "a.asm", "-f", "b.spd"});
    // The five counted options are "-basic", "-prg", "-c", "-b" and "-d"; "-preview" and both "-f"
    // add nothing. The second "-f" changes the name to b.spd without adding an entry.
    EXPECT_EQ(describe(settings),
              "s=[] d=[a.asm] b=[a.bin] -f=[b.spd] -preview=[p.png] -c=[a.c] -prg=[a.prg] "
              "-basic=[a.bas] count=5");
    // Every kind of the table, asked for last to first, the first one twice.
    const std::span<const OutputKind> kinds = outputKinds();
    // The name "early" must not survive: the loop below reaches the first kind last and gives it
    // "out0".
    std::vector<std::string> arguments = {std::string(kinds.front().word), "early"};
    // The test comes before the decrement, so three kinds give k = 2, 1, 0, and the unsigned k is
    // never tested as a negative number.
    for (std::size_t k = kinds.size(); k-- > 0;) {
        arguments.emplace_back(kinds[k].word);
        arguments.push_back("out" + std::to_string(k));
    }
    const RunSettings all = scan(arguments);
    // Has to stop the test when it fails, since the loop below indexes all.outputs up to
    // kinds.size(). Equal sizes also show that the kind given twice has a single entry.
    ASSERT_EQ(all.outputs.size(), kinds.size());
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        // Compares addresses: an output points at its entry in the table itself, not at a copy, so
        // outputKinds() must give the same table on each call.
        EXPECT_EQ(all.outputs[k].kind, &kinds[k]);
        EXPECT_EQ(all.outputs[k].name, "out" + std::to_string(k));
    }
}

// A kind's limits come with their messages, whichever choices the settings make.
TEST(OutputTable, EveryLimitHasItsMessage) {
    OutputChoices spritePad2;
    spritePad2.spritePad2Layout = true;
    OutputChoices high;
    // $FFC0 is 64 bytes below $10000, the room of one 64-byte sprite block, hence the limit of 1
    // expected for "-prg" below.
    high.spriteAddress = 0xFFC0;
    // The message for "-basic" quotes the address as text, so this must name the same address as
    // the number above.
    high.spriteAddressText = "$FFC0";
    for (const OutputKind& kind : outputKinds()) {
        SCOPED_TRACE(kind.word);
        EXPECT_FALSE(kind.noNameMessage.empty());
        EXPECT_EQ(outputKindFor(kind.word), &kind);
        // Both or neither: a check without a message would have nothing to report, and a message
        // without a check could not appear.
        EXPECT_EQ(kind.fitsPicture != nullptr, !kind.pictureTooLargeMessage.empty());
        // A kind may have no limit function at all, and a null one cannot be called.
        if (kind.spriteLimit == nullptr) continue;
        for (const OutputChoices& choices : {OutputChoices{}, spritePad2, high}) {
            const SpriteLimit limit = kind.spriteLimit(choices);
            EXPECT_GT(limit.sprites, 0);
            // PTRDIFF_MAX stands for no limit and goes with an empty message; a smaller limit must
            // bring its message.
            EXPECT_EQ(limit.sprites < PTRDIFF_MAX, !limit.message.empty());
        }
    }
    // The same kind has a limit or none depending on the choices: 256 sprites in the SpritePad 2
    // layout, none by default.
    EXPECT_EQ(outputKindFor("-f")->spriteLimit(spritePad2).sprites, 256);
    EXPECT_EQ(outputKindFor("-f")->spriteLimit({}).sprites, PTRDIFF_MAX);
    EXPECT_EQ(outputKindFor("-prg")->spriteLimit(high).sprites, 1);
    EXPECT_EQ(outputKindFor("-basic")->spriteLimit(high).message,
              "Error: The sprites do not fit below $10000 from $FFC0.");
}

// A word is an option or an output, never both, and an output's help line follows an option
// that has one of its own, so that every line reaches the help.
TEST(OptionTable, WordsAreOnceAndHelpLinesAllShown) {
    std::vector<std::string_view> words;
    // Counts the help lines of both tables, to be compared at the end with what addedHelpLines()
    // really gives.
    std::size_t helpLines = 0;
    for (const Option& option : options()) {
        words.push_back(option.word);
        if (!option.helpLine.empty()) ++helpLines;
    }
    for (const OutputKind& kind : outputKinds()) {
        words.push_back(kind.word);
        if (kind.helpLine.empty()) continue;
        ++helpLines;
        // A line without an anchor is still counted, but there is no word to look up.
        if (kind.helpAfter.empty()) continue;
        bool anchored = false;
        // Looks among the options only, so an output's line cannot be anchored to another output.
        for (const Option& option : options()) anchored |= option.word == kind.helpAfter;
        EXPECT_TRUE(anchored) << kind.word;
    }
    // Starting j after k compares each pair once and no word with itself; a word repeated within
    // one table is found as well as one shared by both.
    for (std::size_t k = 0; k < words.size(); ++k) {
        for (std::size_t j = k + 1; j < words.size(); ++j) EXPECT_NE(words[k], words[j]);
    }
    EXPECT_EQ(addedHelpLines().size(), helpLines);
}

// "-colours" is a flag and "-bg", "-mc1", "-mc2" value options, none of them counted; a value is
// taken whatever it is, the last one given counts.
TEST(OptionScan, ColourOptionsDoNotCount) {
    // "-mc1" takes "-v" as its value, so verbose stays off, and "-mc2" at the end is given with an
    // empty value. That is why the tests look at `given` apart from `value`.
    RunSettings settings = scan({"-colours", "-bg", "3", "-mc1", "-v", "-mc2"});
    EXPECT_TRUE(settings.colours);
    EXPECT_TRUE(settings.showHelp);
    EXPECT_EQ(settings.optionCount, 0);
    EXPECT_TRUE(settings.background.given && settings.multicolour1.given &&
                settings.multicolour2.given);
    EXPECT_EQ(settings.background.value, "3");
    EXPECT_EQ(settings.multicolour1.value, "-v");
    EXPECT_FALSE(settings.verbose);
    EXPECT_EQ(settings.multicolour2.value, "");
    settings = scan({"-s", "a.png", "-bg", "1", "-bg", "x", "-COLOURS", "-color", "---colors"});
    EXPECT_FALSE(settings.colours);
    EXPECT_EQ(settings.background.value, "x");
    EXPECT_EQ(settings.optionCount, 1);
    EXPECT_FALSE(settings.multicolour1.given);
}

TEST(ColourNumber, DecimalFromZeroToFifteen) {
    // The value decides, not the number of digits: leading zeros are allowed at any length tried
    // here, while a number too large for 64 bits must be refused and not wrap round into the
    // range. Signs, blanks and hexadecimal are refused.
    const struct {
        const char* text;
        int number;  // -1: not a colour number
    } rows[] = {{"0", 0},
                {"15", 15},
                {"7", 7},
                {"007", 7},
                {"0015", 15},
                {"16", -1},
                {"-1", -1},
                {"+1", -1},
                {"", -1},
                {" 1", -1},
                {"1 ", -1},
                {"0x1", -1},
                {"1a", -1},
                {"99999999999999999999", -1},
                {"000000000000000000000001", 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const std::optional<std::uint8_t> number = colourNumber(row.text);
        // Zero is a valid colour, so the test asks whether there is a number and not whether it is
        // nonzero. Widening to int makes room for -1 and prints a failure as a number, not as a
        // character.
        EXPECT_EQ(number ? int{*number} : -1, row.number);
    }
}

TEST(SourceName, FileExtension) {
    struct Row {
        const char* name;
        const char* extension;
    };
    // Both kinds of slash end the search for a dot, so the one in "my.dir" is no extension. A
    // quotation mark ends the name: "pic.bm\"p" gives "bm". The case is kept, and ".bmp" counts as
    // an extension, unlike in std::filesystem::path.
    const Row rows[] = {
        {"pic.bmp", "bmp"},
        {"PIC.BMP", "BMP"},
        {"a.b.bmp", "bmp"},
        {".bmp", "bmp"},
        {"my.dir/pic.bmp", "bmp"},
        {"my.dir\\pic.bmp", "bmp"},
        {"pic", ""},
        {"pic.", ""},
        {"my.dir/pic", ""},
        {"my.dir\\pic", ""},
        {"pic.bmp.txt", "txt"},
        {"pic.bmp\"", "bmp"},
        {"pic.bm\"p", "bm"},
        {"/.bmp", "bmp"},
        {"", ""},
    };
    for (const Row& row : rows) EXPECT_EQ(fileExtension(row.name), row.extension) << row.name;
}

}  // namespace
}  // namespace mevrolxx
