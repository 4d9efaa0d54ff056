// The contacts and notes lists with the program's own row builders in a 1920 x 1080 window on the
// display-less backend: 20,000 contacts made into rows and sorted by last name (the list's part of a
// load; the database read is the report benchmark's), a screen of contact rows painted, a jump to a
// letter in the list and in the cards, a screen of business cards painted and their grid laid out for a
// new width, a screen of note snippets with long texts painted, and the contact editor opened on 50
// phones and 20 e-mail addresses.
// CPU time of one core.
#include "bench/BenchAims.h"

#include "featurepack/CMFCVisualManager.h"
#include "items/CContactObj.h"
#include "items/CNoteObj.h"
#include "items/FieldIds.h"
#include "items/views/CVisualItemRequest.h"
#include "items/views/ContactVisualItems.h"
#include "items/views/NoteVisualItems.h"
#include "platform/window/WindowPaint.h"
#include "support/TestSupport.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "items/CNewObjContainer.h"
#include "ui/contacts/CContactBusinessCardTable.h"
#include "ui/contacts/CContactEditWnd.h"
#include "ui/contacts/CContactTable.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/notes/CNoteTable.h"
#include "ui/tables/TableTestHost.h"

#include <benchmark/benchmark.h>

#include <memory>

// The limits are in milliseconds, the unit all the benchmarks below are registered with, and apply
// to CPU time.
QRVN_BENCH_AIM("BM_ContactRows20000", "cpu_time < 500");
QRVN_BENCH_AIM("BM_PaintContactScreen", "cpu_time < 16");
QRVN_BENCH_AIM("BM_JumpToLetter", "cpu_time < 5");
QRVN_BENCH_AIM("BM_CardsJumpToLetter", "cpu_time < 5");
QRVN_BENCH_AIM("BM_PaintSnippetScreen", "cpu_time < 16");
QRVN_BENCH_AIM("BM_PaintCardScreen", "cpu_time < 16");
QRVN_BENCH_AIM("BM_CardRelayout", "cpu_time < 10");
QRVN_BENCH_AIM("BM_OpenEditorWithFiftyPhones", "cpu_time < 150");

namespace {

constexpr int kContacts = 20000;
// Names in Latin, Greek and Japanese script, so that sorting has to compare across scripts. Each
// name goes to 2,000 of the contacts. The letters used for the jumps, w, a, z, m and k, begin
// Weber, Albers, Zander, Müller and Kowalski.
const char16_t* const kLastNames[] = {u"Weber", u"Παπαδοπούλου", u"山田", u"Lemaire-Dufresne", u"Albers", u"Zander",
                                      u"Nakamura", u"O'Brien", u"Müller", u"Kowalski"};

// The window and data that the benchmarks share. The member order matters: the temporary home is
// made first and destroyed last, and the host comes before the tables, so it outlives them.
struct Lists {
    testsupport::TempHome home;
    std::unique_ptr<PV_DATA> resources;
    std::unique_ptr<tabletest::CTableHost> host;
    CContactTable contacts;
    CContactBusinessCardTable cards;
    CNoteTable notes;
    std::vector<CContactObj> people;

    Lists()
    {
        // The visual manager, PV_DATA, the resources and the colors are set up before the host and
        // the tables are made. PV_DATA comes before the two Load calls.
        RegisterUiImageResources();
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
        resources = std::make_unique<PV_DATA>();
        LoadUiResources();
        LoadSettingsColors();
        host = std::make_unique<tabletest::CTableHost>(0, 0, 1920, 1080);
        RECT client;
        // All three tables get the host's whole client area and so lie on top of each other. The
        // contacts start visible and the others hidden; ShowOnly switches between them.
        GetClientRect(host->Hwnd(), &client);
        contacts.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, client, host->Wnd(), 1);
        cards.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VSCROLL, client, host->Wnd(), 3);
        cards.RefreshFonts();
        // The snippet mode is chosen before the window is made and before a row is added, so the
        // rows are laid out for it from the start.
        notes.SetDisplayMode(CNoteTable::kSnippets);
        notes.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VSCROLL, client, host->Wnd(), 2);
        contacts.RefreshFonts();
        notes.RefreshFonts();
        for (int i = 0; i < kContacts; ++i) {
            CContactObj contact;
            // Contacts take the ids 1000 to 20999 and the notes below 50000 to 50199, so the two
            // ranges do not meet.
            contact.SetUid(1000 + i);
            CString first;
            first.Format(u"Person %d", i);
            contact.SetFieldText(contactslot::kFirstName, first);
            contact.SetFieldText(contactslot::kLastName, kLastNames[i % 10]);
            contact.SetFieldText(contactslot::kCompany, u"Acme GmbH");
            // The file-as name is built from the contact itself, so this has to follow the names
            // and the company.
            contact.SetFieldText(contactslot::kFileAs, contact.BuildFileAsName(TRUE));
            contact.GetPhones().Add(new CNamedTextField(fieldid::kMobilePhone, u"+49 170 1234567"));
            contact.GetEmails().Add(new CNamedTextField(fieldid::kPrimaryEmail, u"someone@example.com"));
            // The contacts are kept after the rows are made, because FillContacts builds its rows
            // from them again in every timed pass.
            people.push_back(std::move(contact));
        }
        FillContacts();
        FillCards();
        CVisualItemRequest request;
        request.table = &notes.Rows();
        CString text;
        // Forty repeats of an 89-character sentence give 3,560 characters a note, far more than a
        // snippet needs.
        for (int i = 0; i < 40; ++i)
            text += u"The garden plan: tomatoes along the south wall, beans on the trellis, herbs by the door. ";
        for (int i = 0; i < 200; ++i) {
            CNoteObj note;
            note.SetUid(50000 + i);
            note.SetName(u"Garden plan");
            note.SetNotesText(text, 100000);
            note.SetNoteDate(COleDateTime(2026, 3, 14, 0, 0, 0));
            // Starts as null for each note, and a row is added only if the call succeeds and has
            // set the pointer.
            CBaseVisualItem* row = nullptr;
            if (CreateNoteVisualItem(note, &row, request) && row)
                notes.AddVisualItem(row);
        }
        // One layout after all the rows are in, not one per row.
        notes.Relayout(TRUE);
    }
    // The body runs before any member is destroyed, so the table windows are gone while their host
    // and the resources still exist.
    ~Lists()
    {
        cards.DestroyWindow();
        contacts.DestroyWindow();
        notes.DestroyWindow();
    }
    // Makes a row for each contact and lays the list out once at the end. BM_ContactRows20000
    // times exactly this.
    void FillContacts()
    {
        // Without this a second call would add another 20,000 rows to the first ones.
        contacts.DeleteAllVisualItems();
        CVisualItemRequest request;
        // The request names the row collection of the table the rows are meant for, so rows made
        // here do not belong in the cards.
        request.table = &contacts.Rows();
        for (const CContactObj& contact : people) {
            CBaseVisualItem* row = nullptr;
            if (CreateContactVisualItem(contact, &row, request) && row)
                contacts.AddVisualItem(row);
        }
        contacts.Relayout(TRUE);
    }
    // The same steps as FillContacts, from the same contacts, but with rows made for the card
    // table. A contact thus has one row object in each of the two tables.
    void FillCards()
    {
        cards.DeleteAllVisualItems();
        CVisualItemRequest request;
        request.table = &cards.Rows();
        for (const CContactObj& contact : people) {
            CBaseVisualItem* row = nullptr;
            if (CreateContactVisualItem(contact, &row, request) && row)
                cards.AddVisualItem(row);
        }
        cards.Relayout(TRUE);
    }
    // Shows one table and hides the other two, which would otherwise cover it or be covered. The
    // argument must be one of the three members; with any other window all three end up hidden.
    void ShowOnly(CWnd& shown)
    {
        for (CWnd* wnd : {static_cast<CWnd*>(&contacts), static_cast<CWnd*>(&cards), static_cast<CWnd*>(&notes)})
            ::ShowWindow(wnd->m_hWnd, wnd == &shown ? SW_SHOW : SW_HIDE);
    }
};

// Built on the first call, which the benchmarks make before their timed loops, and shared from
// then on. What one benchmark leaves behind, such as the shown table or the cards' width, is there
// for the next.
Lists& Window()
{
    static Lists lists;
    return lists;
}

void BM_ContactRows20000(benchmark::State& state)
{
    Lists& w = Window();
    // A pass also includes deleting the rows of the pass before, as FillContacts starts with that.
    for (auto _ : state)
        w.FillContacts();
    state.counters["rows"] = double(w.contacts.GetVisualItemCount());
}
// The pass count is fixed at three, so the library does not repeat these long passes to find a
// count itself.
BENCHMARK(BM_ContactRows20000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PaintContactScreen(benchmark::State& state)
{
    Lists& w = Window();
    w.ShowOnly(w.contacts);
    // RDW_UPDATENOW has the paint done before the call returns, so it falls inside the timed pass.
    // Without it the window would just be marked for a later paint.
    for (auto _ : state)
        RedrawWindow(w.contacts.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}
BENCHMARK(BM_PaintContactScreen)->Unit(benchmark::kMillisecond);

void BM_JumpToLetter(benchmark::State& state)
{
    Lists& w = Window();
    // The letters take turns, so a jump goes to a different place than the one before: W, A, Z, M,
    // K, then W again.
    const char16_t letters[] = {u'w', u'a', u'z', u'm', u'k'};
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(w.contacts.JumpToLetter(letters[i++ % 5]));
}
BENCHMARK(BM_JumpToLetter)->Unit(benchmark::kMillisecond);

void BM_PaintSnippetScreen(benchmark::State& state)
{
    Lists& w = Window();
    w.ShowOnly(w.notes);
    for (auto _ : state)
        RedrawWindow(w.notes.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}
BENCHMARK(BM_PaintSnippetScreen)->Unit(benchmark::kMillisecond);

// A screen of business cards over 20,000 contacts, and the grid laid out again for a new width.
void BM_PaintCardScreen(benchmark::State& state)
{
    Lists& w = Window();
    w.ShowOnly(w.cards);
    for (auto _ : state)
        RedrawWindow(w.cards.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The number of columns tells how many cards a painted screen holds, which the time depends
    // on.
    state.counters["columns"] = double(w.cards.GetColumnCount());
}
BENCHMARK(BM_PaintCardScreen)->Unit(benchmark::kMillisecond);

void BM_CardRelayout(benchmark::State& state)
{
    Lists& w = Window();
    w.ShowOnly(w.cards);
    int width = 1920;
    for (auto _ : state) {
        // The width changes in every pass, first to 1500 and then back to 1920, since a move to
        // the same size would bring no new layout. FALSE asks for no repaint, so the time is that
        // of the layout. The width that remains depends on the number of passes.
        width = width == 1920 ? 1500 : 1920;
        ::MoveWindow(w.cards.m_hWnd, 0, 0, width, 1080, FALSE);
    }
    state.counters["rows"] = double(w.cards.GetRowCount());
}
BENCHMARK(BM_CardRelayout)->Unit(benchmark::kMillisecond);

// The alphabet bar over the business cards: the card of the letter focused and its row scrolled into view.
void BM_CardsJumpToLetter(benchmark::State& state)
{
    Lists& w = Window();
    w.ShowOnly(w.cards);
    const char16_t letters[] = {u'w', u'a', u'z', u'm', u'k'};
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(w.cards.JumpToLetter(letters[i++ % 5]));
}
BENCHMARK(BM_CardsJumpToLetter)->Unit(benchmark::kMillisecond);

// The contact editor opened on a contact of 50 phones and 20 e-mail addresses (every row made, laid
// out and its page painted once), then closed.
void BM_OpenEditorWithFiftyPhones(benchmark::State& state)
{
    // Called for its effect alone: the images, visual manager, resources and colors set up there
    // must exist before an editor is made.
    Window();
    for (auto _ : state) {
        // The editor gets a pointer to this container, which therefore lives until the end of the
        // pass, after the window is destroyed. Filling the contact is part of the timed pass.
        CNewObjContainer holder(itemkind::kContact);
        CContactObj& contact = *holder.GetObj()->AsContact();
        contact.SetUid(4711);
        contact.SetFieldText(contactslot::kFirstName, u"Anna");
        contact.SetFieldText(contactslot::kLastName, u"Weber");
        // Must follow the first and last name, from which the full name is built.
        contact.SetName(contact.BuildFullName());
        for (int i = 0; i < 50; ++i) {
            CString number;
            number.Format(u"+49 30 555 %04d", i);
            // Odd numbers become work phones and even ones home phones, 25 of each, so both kinds
            // of row appear.
            contact.GetPhones().Add(new CNamedTextField(i % 2 ? fieldid::kWorkPhone : fieldid::kHomePhone, number));
        }
        for (int i = 0; i < 20; ++i) {
            CString address;
            address.Format(u"anna.%d@example.org", i);
            contact.GetEmails().Add(new CNamedTextField(fieldid::kWorkEmail, address));
        }
        CEditItemRequest request;
        request.holder = &holder;
        auto* editor = new CContactEditWnd;
        if (!editor->CreateForItem(request)) {
            state.SkipWithError("the editor did not open");
            break;
        }
        editor->RestoreWindowState();
        // Paints at once, so the first paint of the opened editor is in the measured time.
        RedrawWindow(editor->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        editor->DestroyWindow();
    }
}
BENCHMARK(BM_OpenEditorWithFiftyPhones)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
