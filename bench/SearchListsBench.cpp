// The searching lists on the display-less backend: 20,000 contacts put into the search window's
// contact results and sorted by full name (the table's part of a search; the database's answer is the
// report benchmark's), and the view header bar laid out again for a new width. CPU time of one core.
#include "bench/BenchAims.h"
#include "featurepack/CMFCVisualManager.h"
#include "items/CContactObj.h"
#include "items/CSearchItemsParams.h"
#include "items/FieldIds.h"
#include "items/views/CVisualItemRequest.h"
#include "items/views/ContactVisualItems.h"
#include "support/TestSupport.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/search/CSearchViewWnd.h"
#include "ui/tables/TableTestHost.h"
#include "ui/views/CInfoPaneWnd.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// Times two pieces of list UI work against one shared set of windows and contacts. Both benchmarks
// fetch that set through Window() before their loops, so whichever runs first builds it and the
// cost stays out of the measured time. One loop then empties, refills, sorts and lays out the
// results table; the other only lays out the header. Because the table keeps its rows between
// iterations, each refill must begin by clearing it.
QRVN_BENCH_AIM("BM_SearchResults20000", "cpu_time < 150");
QRVN_BENCH_AIM("BM_HeaderRelayout", "cpu_time < 1");

namespace {

constexpr int kContacts = 20000;
// Indexed with i % 10, so the modulus must match the number of names. Each name goes to 2,000 of
// the 20,000 contacts, which gives the sort long runs of equal last names in mixed scripts.
const char16_t* const kLastNames[] = {u"Weber", u"Παπαδοπούλου", u"山田", u"Lemaire-Dufresne", u"Albers", u"Zander",
                                      u"Nakamura", u"O'Brien", u"Müller", u"Kowalski"};

struct Lists {
    // Declared first, so it exists before the other members are built and outlives them.
    testsupport::TempHome home;
    std::unique_ptr<PV_DATA> resources;
    std::unique_ptr<tabletest::CTableHost> host;
    CSearchTable results{searchkind::kContacts};
    CInfoPaneWnd header;
    std::vector<CContactObj> people;

    Lists()
    {
        RegisterUiImageResources();
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
        resources = std::make_unique<PV_DATA>();
        LoadUiResources();
        LoadSettingsColors();
        host = std::make_unique<tabletest::CTableHost>(0, 0, 1920, 1080);
        RECT client;
        GetClientRect(host->Hwnd(), &client);
        results.CreateEx(0, CBaseWnd::BaseClassName(), u"", CListReportTable::kStyle, client, host->Wnd(), 1);
        results.RefreshFonts();
        header.Create(host->Wnd());
        header.SetViewKind(3);
        ::ShowWindow(header.m_hWnd, SW_SHOW);
        for (int i = 0; i < kContacts; ++i) {
            CContactObj contact;
            contact.SetUid(1000 + i);
            CString first;
            first.Format(u"Person %d", i);
            contact.SetFieldText(contactslot::kFirstName, first);
            contact.SetFieldText(contactslot::kLastName, kLastNames[i % 10]);
            contact.SetFieldText(contactslot::kCompany, u"Acme GmbH");
            // Derived from the contact itself, so the name and company fields are set before it.
            contact.SetFieldText(contactslot::kFileAs, contact.BuildFileAsName(TRUE));
            contact.GetEmails().Add(new CNamedTextField(fieldid::kPrimaryEmail, u"someone@example.com"));
            people.push_back(std::move(contact));
        }
    }
    ~Lists()
    {
        // Both windows go here, while their parent host, a member, is still alive.
        results.DestroyWindow();
        header.DestroyWindow();
    }
    void FillResults()
    {
        // Without this the second iteration would hold 40,000 rows. The first one finds the table
        // empty.
        results.DeleteAllVisualItems();
        CVisualItemRequest request;
        request.table = &results.Rows();
        for (const CContactObj& contact : people) {
            CBaseVisualItem* row = nullptr;
            // A contact that yields no row is skipped, so the "rows" counter drops below 20,000 if
            // any fail.
            if (CreateContactVisualItem(contact, &row, request) && row)
                results.AddVisualItem(row);
        }
        // Sorted once after all rows are in, then laid out in the final order.
        results.SortItems();
        results.Relayout(TRUE);
    }
};

Lists& Window()
{
    static Lists lists;
    return lists;
}

void BM_SearchResults20000(benchmark::State& state)
{
    Lists& w = Window();
    for (auto _ : state)
        w.FillResults();
    state.counters["rows"] = double(w.results.GetVisualItemCount());
}
BENCHMARK(BM_SearchResults20000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HeaderRelayout(benchmark::State& state)
{
    Lists& w = Window();
    int width = 900;
    for (auto _ : state) {
        // Goes 1300, 900, 1300 and so on, so no two successive layouts get the same width.
        width = width == 900 ? 1300 : 900;
        w.header.Layout(width, CInfoPaneWnd::FixedHeight());
    }
}
BENCHMARK(BM_HeaderRelayout)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
