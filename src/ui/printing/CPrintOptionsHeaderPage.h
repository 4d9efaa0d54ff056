// CPrintOptionsHeaderPage: the "Header/Footer" page of the print options sheet: three header and three
// footer texts (left, centre, right) of the style, kept in the database user's print settings, and the
// header and footer fonts in the style's section. Four buttons put the field codes the print windows
// replace ("[Current Folder]", "[Current Date]", "[Current Time]", "[Page #]") over the selection of
// the text box last edited. Nothing is stored when nothing was changed.
#pragma once

#include "draw/CGdiObject.h"
#include "ui/controls/CPropertyPageBase.h"
#include "ui/controls/CTextLine.h"
#include "ui/printing/LibraryExport.h"
#include "ui/views/CPrintingSettings.h"

#include <array>

class CDbManager;

class QRVN_UIPRINTING_EXPORT CPrintOptionsHeaderPage : public CPropertyPageBase {
public:
    static constexpr UINT kTemplateId = 30843;
    static constexpr int kHeaderCaption = 1022, kFooterCaption = 1024;
    static constexpr int kHeaderFontButton = 1121, kHeaderSample = 1122, kFooterFontButton = 1123,
                         kFooterSample = 1124;
    // The six text boxes: header left, centre, right, footer left, centre, right.
    static constexpr std::array<int, 6> kTextBoxes{1127, 1128, 1129, 1130, 1131, 1132};
    static constexpr int kToolPlaceholder = 1474;
    static constexpr UINT kInsertFolder = 34798, kInsertDate = 32914, kInsertTime = 32915, kInsertPage = 32916;

    // The settings are read and written through the database (none: the texts stay empty and are not
    // stored).
    explicit CPrintOptionsHeaderPage(CDbManager* db);

    void SetStyle(int style) { m_nStyle = style; }
    void SetSourceKind(int kind) { m_nSourceKind = kind; }
    void SetCaptionFont(HFONT font) { m_captionFont = font; }

    BOOL OnInitDialog() override;
    BOOL LoadPage() override;
    BOOL SavePage() override;

    BOOL IsModified() const { return m_bModified; }
    // The field code a command inserts; empty for another command.
    static CString FieldCodeOf(UINT command);
    // Puts the command's field code over the selection of the box last edited.
    void InsertFieldCode(UINT command);
    void ChooseHeaderFont(const LOGFONTW& font);
    void ChooseFooterFont(const LOGFONTW& font);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowSample(int sampleId, CFont& font, const LOGFONTW& chosen);
    void OnFontButton(bool header);
    void EnableInsertButtons(BOOL enable);

    CDbManager* m_db;
    int m_nStyle = 0;
    int m_nSourceKind = 0;
    BOOL m_bModified = FALSE;
    BOOL m_bLoading = FALSE;
    HFONT m_captionFont = nullptr;
    int m_nDisplayHeight = 0;
    LOGFONTW m_headerFont{}, m_footerFont{};
    CFont m_headerSampleFont, m_footerSampleFont;
    std::array<CTextLine, 2> m_captions;
    HWND m_lastBox = nullptr;
    CPrintingSettings m_settings;
};
