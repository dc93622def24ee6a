// The stack cleaner: coded frames to declaration lines, start-up and unsigned frames dropped,
// and no failure on malformed frames.
#include "app/StackCleaner.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

// Outside the anonymous namespace so that its name is in the dynamic symbol table.
[[gnu::noinline]] void ThrowFromHere()
{
    // The frames recorded here are read back by ThrownExceptionRecordsReadableFrames, which
    // expects this function's name in the first cleaned line. If the call were inlined, there
    // would be no frame of its own to find.
    throw hv::Exception("test");
}

namespace {

TEST(StackCleaner, FramesToDeclarations)
{
    // A frame reads name%result%parameters. An empty result makes a Sub, a result code makes a
    // Function with "as" and the type. A first parameter naming the class before the name's first
    // dot is left out: o<App> goes from App.AppInit, but o<ErrWin.ErrWin> stays, as the text
    // before that dot is just ErrWin. A mark before the method name words one parameter: $ puts
    // extends on the first, * paramarray and = assigns on the last, while # turns Sub into Event.
    const std::pair<const char*, const char*> cases[] = {
        {"App.AppInit%%o<App>", "Sub App.AppInit()"},
        {"App.Event_UnhandledException%b%o<App>o<RuntimeException>",
         "Function App.Event_UnhandledException( RuntimeException ) as boolean"},
        {"App%o<App>%", "Function App() as App"},
        {"mErr.Display%%so<RuntimeException>s", "Sub mErr.Display( string, RuntimeException, string )"},
        {"StackCleaner.$CleanStack%A1s%o<RuntimeException>",
         "Function StackCleaner.CleanStack( extends RuntimeException ) as string()"},
        {"General_Utilities.$ContainerControls%A1o<ContainerControl>%o<Window>",
         "Function General_Utilities.ContainerControls( extends Window ) as ContainerControl()"},
        {"Listbox.*AddRow%%o<Listbox>A1s", "Sub Listbox.AddRow( paramarray string() )"},
        {"MemoryBlock.=UInt8Value%%o<MemoryBlock>i4u1", "Sub MemoryBlock.UInt8Value( int32, assigns uint8 )"},
        {"GradiantPic.BuildPic%%o<GradiantPic>&o<Graphics>ccb",
         "Sub GradiantPic.BuildPic( byref Graphics, color, color, boolean )"},
        {"CustomSlider.Value.Set%%o<CustomSlider>i4f8", "Sub CustomSlider.Value.Set( int32, double )"},
        {"Commun.Chord_from_Notes%A1s%A1s", "Function Commun.Chord_from_Notes( string() ) as string()"},
        {"ErrWin.ErrWin.Event_Open%%o<ErrWin.ErrWin>", "Sub ErrWin.ErrWin.Event_Open( ErrWin.ErrWin )"},
        {"Window1.#Open%%o<Window1>", "Event Window1.Open()"},
        // Start-up frames and frames without a signature.
        {"% main", ""},
        {"_Main", ""},
        {"_NewAppInstance", ""},
        {"RuntimeLib._RuntimeRun", ""},
        {"RuntimeLib._RuntimeRegisterAppObject%%o<Application>", ""},
        {"App.AppInit", ""},
        {"App.AppInit%o<App>", ""},
        {"", ""},
        // Malformed: marks with nothing to mark, unknown codes, unterminated names.
        {"X.$Y%%", "Sub X.Y()"},
        {"X.=Y%%", "Sub X.Y()"},
        {"X.*Y%%", "Sub X.Y()"},
        {"X.Y%v%A1v&", "Sub X.Y()"},
        {"X.Y%p%o<Unclosed", "Sub X.Y()"},
        {"X.Y%%i4<CheckBox.CheckedStates>", "Sub X.Y( int32, color, x.CheckedStates )"},
        {"%%%", "Sub ()"},
        {"X.Y%A%Ai&&", "Sub X.Y()"},
    };
    for (const auto& [frame, line] : cases)
        EXPECT_EQ(StackCleaner::CleanMangledFunction(QString::fromLatin1(frame)), QString::fromLatin1(line))
            << frame;
}

TEST(StackCleaner, TypeCodes)
{
    // The digit after i or u counts bytes and comes out as bits, so i4 gives int32 and u8 gives
    // uint64. The digit after A counts dimensions, and n dimensions show n-1 commas: A2i4 gives
    // int32(,). A size that is no digit counts as 0, hence int0, and a class name without its
    // closing bracket gives no parameter.
    const std::pair<const char*, QStringList> cases[] = {
        {"A2i4", {"int32(,)"}},
        {"&A1s", {"byref string()"}},
        {"u8", {"uint64"}},
        {"f4", {"single"}},
        {"f8A3c", {"double", "color(,,)"}},
        {"ix", {"int0"}},
        {"o<Open", {}},
        {"", {}},
    };
    for (const auto& [codes, names] : cases)
        EXPECT_EQ(StackCleaner::ParseParams(QString::fromLatin1(codes)), names) << codes;
}

TEST(StackCleaner, WholeStackKeepsOrderAndDropsEmptyLines)
{
    const QStringList frames{
        "App.AppInit%%o<App>", "_Main", "nonsense", "hv::Widget::paint(QPainter&)", "main", "% main",
        "__libc_start_main"};
    // Text that is no coded frame, such as a demangled C++ name, passes through unchanged, whereas
    // the entry-point names vanish without leaving a blank line. The kept lines stay in call
    // order.
    EXPECT_EQ(StackCleaner::CleanStack(frames),
              (QStringList{"Sub App.AppInit()", "nonsense", "hv::Widget::paint(QPainter&)"}));
    EXPECT_TRUE(StackCleaner::CleanStack({}).isEmpty());
}

TEST(StackCleaner, ThrownExceptionRecordsReadableFrames)
{
    try {
        ThrowFromHere();
        // Without this line a call that returned normally would skip the handler and the test
        // would pass unchecked.
        FAIL() << "no throw";
    } catch (const hv::Exception& e) {
        EXPECT_EQ(hv::TypeName(typeid(e)), QStringLiteral("hv::Exception"));
        const QStringList lines = StackCleaner::CleanStack(e.Frames());
        // Fatal on purpose: first() below must not be called on an empty list.
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.first().contains(QStringLiteral("ThrowFromHere")))
            << lines.join(u'\n').toStdString();
        // The frames of building the exception lie above the throwing function on the stack, so
        // they have to be dropped for the first line to be the useful one.
        for (const QString& line : lines)
            EXPECT_FALSE(line.startsWith(QStringLiteral("hv::Exception::"))) << line.toStdString();
    }
}

TEST(StackCleaner, DemanglesBacktraceEntries)
{
    // Entries have the form module(symbol+offset) [address]. The symbol is cut out between the
    // bracket and the plus sign, then demangled; a plain C name such as main is no mangled name
    // and comes back as it is. With no symbol, no brackets or a null pointer the result is an
    // empty string.
    EXPECT_EQ(hv::DemangledFrame("./harmovia(_ZN3App7AppInitEv+0x1a) [0x55]"),
              QStringLiteral("App::AppInit()"));
    EXPECT_EQ(hv::DemangledFrame("./harmovia(main+0x1a) [0x55]"), QStringLiteral("main"));
    EXPECT_EQ(hv::DemangledFrame("./harmovia(+0x1a) [0x55]"), QString());
    EXPECT_EQ(hv::DemangledFrame("garbage"), QString());
    EXPECT_EQ(hv::DemangledFrame(nullptr), QString());
}

} // namespace
