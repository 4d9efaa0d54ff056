// CDetailsContactDlgBar: the details dialog of a contact (template 30955 for a pane at the bottom,
// 30958 for one at the right): the photo, or the initial of the file-as name on the contact's picture
// colour; the full name, job title and company lines; a card of the phone numbers, e-mail, web and
// messenger addresses and postal addresses (an RTF document with a label column and a value column);
// the notes and the caption line. The card always keeps at least a third of the pane beside the notes.
#pragma once

#include "ui/controls/CButtonPicture.h"
#include "ui/controls/CColorPicture.h"
#include "ui/details/CDetailsBaseDlgBar.h"
#include "ui/richedit/CRichEdit20Ctrl.h"

class CByteStream;
class CContactObj;
class CCustomColumnMan;

class QRVN_UIDETAILS_EXPORT CDetailsContactDlgBar : public CDetailsBaseDlgBar {
    DECLARE_DYNAMIC(CDetailsContactDlgBar)
public:
    static constexpr UINT kWideTemplate = 30955;
    static constexpr UINT kNarrowTemplate = 30958;
    static constexpr UINT kPictureId = 1518, kJobId = 1480, kCompanyId = 1479, kCardId = 1839, kDividerId = 1840,
                          kHeaderSeparatorId = 1841;
    // The card's tab stop without labels, in twips.
    static constexpr int kMinimumTabStop = 135;

    void InitDetails() override;
    void ApplyColors() override;
    void ShowItem(const CBaseObj* item, const COleDateTime& occurrenceDate, BOOL isOccurrence) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The card of the contact: labels from the field names (empty for an unknown field), values escaped
    // for RTF; e-mail addresses become mailto fields only before version class 5 (later the card finds
    // them itself). Ends with "}" and a zero byte.
    static void BuildCardRtf(const CContactObj& contact, const CCustomColumnMan* names, const CString& face,
                             int points, int tabStop, int versionClass, CByteStream& stream);
    // The card's tab stop: the widest label with ":   " in twips rounded down to 90, plus 135.
    int GetLabelTabStop(const CContactObj& contact) const;
    // The size a w × h picture takes in a W × H button: unchanged when it fits, else its shorter side
    // scaled to the button's (the other then fitted when that overflows).
    static CSize FitPicture(int width, int height, int buttonWidth, int buttonHeight);
    // The company line: "Company (Department)", or whichever of the two is set.
    static CString FormatCompanyLine(const CString& company, const CString& department);
    // The labels of the card (the custom-field names the card uses).
    void SetFieldNames(const CCustomColumnMan* names) { m_names = names; }

protected:
    void OnDetailsSize(int width, int height) override;

private:
    void ShowPicture(const CContactObj& contact);
    // The picture button made square on its height, the header lines kept clear of it.
    void SquarePicture();

    CPoint m_dividerStart{0, 0};
    const CCustomColumnMan* m_names = nullptr;
    CButtonPicture m_picture;
    CRichEdit20Ctrl m_name, m_job, m_company, m_card;
    CColorPicture m_headerSeparator, m_divider;
};
