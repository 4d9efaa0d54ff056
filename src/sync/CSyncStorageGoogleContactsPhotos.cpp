// The contacts storage's requests on one person's photo and etag: the download of Google's photo into
// the contact, the upload or deletion of the contact's picture when it changed since the last
// synchronization, and the person's current etag.
#include "sync/CSyncStorageGoogleContacts.h"

#include "core/crypto/Crc32.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/Base64.h"
#include "core/text/CParserJSON.h"
#include "core/text/CWriterJSON.h"
#include "core/text/StringConversions.h"
#include "items/CContactObj.h"
#include "online/CServiceGCal.h"
#include "online/GoogleApiUrls.h"
#include "online/GoogleEndpoints.h"
#include "platform/images/CRasterImage.h"
#include "sync/CSyncObj.h"
#include "sync/GooglePersonJson.h"

#include <string>
#include <vector>

using Json = CParserJSON;

namespace {

// The contact's picture data starts with this many bytes before the encoded image, and they must
// not be sent to Google. Of 5012 stored bytes, the 5000 from offset 12 on go into the request.
constexpr size_t kPictureHeaderSize = 12;
constexpr int kMaxLoggedPhotos = 2;

// Covers the whole stored data, header included. A contact without a picture gives 0, so adding,
// replacing and removing a picture all show up as a difference from the remembered checksum.
DWORD PictureChecksum(const CContactObj& contact)
{
    return contact.HasPicture() ? CalcCrc32(contact.GetPictureData(), contact.GetPictureSize(), false) : 0;
}

// The slash right after the origin is what proves the host ends there. For an origin ending in
// "host.a", an address going on with "/p" fits, while "host.ab/p" and the bare origin do not. An
// origin that is not configured matches nothing.
bool StartsWithOrigin(const CStringA& url, const CStringA& origin)
{
    return !origin.IsEmpty() && url.GetLength() > origin.GetLength() && url.Left(origin.GetLength()) == origin &&
           url[origin.GetLength()] == '/';
}

// {"personFields": "metadata,photos", "photoBytes": <Base64 of the encoded image>}.
CStringA PhotoBody(const BYTE* image, size_t size)
{
    // The buffer has one byte more than the encoded length, and the resize cuts it to the length
    // actually written, so no zero byte gets into the JSON text.
    std::string base64(Base64EncodedLength(size) + 1, '\0');
    base64.resize(size_t(Base64Encode(image, base64.data(), int(size))));
    CWriterJSON writer(0);
    writer.StartObject();
    writer.Name("personFields");
    // The length is given by hand: 8 for "metadata", 1 for the comma and 6 for "photos". It has to
    // change together with the text.
    writer.String("metadata,photos", 15);
    writer.Name("photoBytes");
    writer.String(base64.data(), unsigned(base64.size()));
    writer.EndObject();
    return writer.GetResultString();
}

} // namespace

// FetchPhoto relies on this to choose between the account's own session and an anonymous one, so a
// wrong yes would send the authorization to a foreign host.
bool CSyncStorageGoogleContacts::IsConfiguredGoogleAddress(const CStringA& url) const
{
    const GoogleEndpoints endpoints = GetGoogleEndpoints();
    return StartsWithOrigin(url, endpoints.people) || StartsWithOrigin(url, endpoints.api);
}

HRESULT CSyncStorageGoogleContacts::DownloadPhoto(CSyncObj& record, DWORD* status)
{
    return FetchPhoto(record, status, nullptr);
}

// The text is filled only when the request itself fails, with the body of the reply. After a
// skipped or undecodable photo it stays empty and the result is 0.
HRESULT CSyncStorageGoogleContacts::DownloadPhoto(CSyncObj& record, CString& response)
{
    response.Empty();
    return FetchPhoto(record, nullptr, &response);
}

// A result of 0 does not mean that the picture was replaced: an address that is not accepted, an
// image that cannot be decoded and a picture that cannot be stored all end that way. The
// remembered photo checksum is not touched here.
HRESULT CSyncStorageGoogleContacts::FetchPhoto(CSyncObj& record, DWORD* outStatus, CString* response)
{
    if (outStatus)
        *outStatus = 0;
    if (record.id.IsEmpty())
        return QLOG_ERROR(QRVN_E_ITEMS_REFUSED, CString(u"photo"));
    CContactObj* contact = record.item ? record.item->AsContact() : nullptr;
    if (!contact)
        return QLOG_ERROR(googlecontacts::kNotAContact, record.id);
    if (!service)
        return E_POINTER;
    const CStringA url = WideToUtf8(record.photoUrl.GetString());
    const bool google = IsConfiguredGoogleAddress(url);
    // An empty photo address also ends up here, since its first 8 characters cannot equal the
    // prefix.
    if (!google && url.Left(8).CompareNoCase("https://") != 0) {
        // A stored address is outside input: nothing is fetched over plain http from elsewhere.
        QLOG_LINE(CString(u"The photo address is not https: ") + record.photoUrl, 2);
        return 0;
    }
    CStringA body, dateText, finalAddress;
    DWORD status = 0;
    HRESULT hr = 0;
    if (google) {
        hr = Get(url, body, dateText, status);
    } else {
        // Google's photo hosts need no authorization: the account's token stays with the APIs.
        CServiceBase anonymous;
        anonymous.LoadSettings();  // the user's proxy and TLS switches, as the run's service has them
        anonymous.TransportOptions() = service->TransportOptions();
        anonymous.RetryHooks() = service->RetryHooks();
        anonymous.EnsureHandle();
        anonymous.BuildUserAgent();
        hr = anonymous.ExecuteWithRetry("GET", url, ReadHeaders(), HttpRequestBody{}, nullptr, body, finalAddress,
                                        dateText, status);
    }
    if (outStatus)
        *outStatus = status;
    if (FAILED(hr)) {
        if (response)
            *response = Utf8ToWide(body.GetString());
        return ReadFailure(hr, status, body);
    }
    CRasterImage image;
    // The body holds binary data, so its length is passed along instead of relying on a
    // terminator. Data that is no usable image leaves the contact's present picture alone.
    if (!image.DecodeFitted(body.GetString(), size_t(body.GetLength()), imageformat::kUnknown, kContactPictureSide) ||
        !image.IsValid())
        return 0;
    // A real copy is needed, because a failing SetPicture may already have changed the bytes that
    // the contact's pointer refers to.
    const std::vector<BYTE> kept(contact->GetPictureData(), contact->GetPictureData() + contact->GetPictureSize());
    if (!contact->SetPicture(image)) {
        // The picture is replaced only by one that could be stored.
        contact->SetPictureBytes(kept.data(), kept.size());
        QLOG_ERROR(QRVN_E_INVALID_DATA, CString(u"0"));
    }
    return 0;
}

// Compares the picture with the checksum of the last successful transfer and then uploads it,
// deletes Google's photo or does nothing. photoChanged becomes 1 only after the reply has been
// read completely. It needs a bound record, which is why CreateContact sets the id first.
HRESULT CSyncStorageGoogleContacts::UpdatePhoto(CSyncObj& record, DWORD* outStatus, int* photoChanged)
{
    if (outStatus)
        *outStatus = 0;
    if (photoChanged)
        *photoChanged = 0;
    if (record.id.IsEmpty())
        return QLOG_ERROR(QRVN_E_ITEMS_REFUSED, CString(u"photo"));
    const CContactObj* contact = record.item ? record.item->AsContact() : nullptr;
    if (!contact)
        return QLOG_ERROR(googlecontacts::kNotAContact, record.id);
    if (!service)
        return E_POINTER;
    const DWORD checksum = PictureChecksum(*contact);
    if (checksum == DWORD(record.partChecksums[googlecontacts::kPhotoChecksum]))
        return 0;
    CStringA response, dateText;
    DWORD status = 0;
    CString sent;
    HRESULT hr = 0;
    if (contact->HasPicture()) {
        // The subtraction below is unsigned, so data shorter than the header, say 5 bytes, would
        // wrap to a huge size instead of going negative.
        if (contact->GetPictureSize() < kPictureHeaderSize)
            return QLOG_ERROR(QRVN_E_INVALID_DATA, CString(u"picture header"));
        const CStringA json = PhotoBody(contact->GetPictureData() + kPictureHeaderSize,
                                        contact->GetPictureSize() - kPictureHeaderSize);
        hr = Send("PATCH", GetPeopleUrl(*service, record.id, ":updateContactPhoto"), json, response, dateText, status,
                  &sent);
    } else if (!record.photoUrl.IsEmpty()) {
        hr = Send("DELETE", GetPeopleUrl(*service, record.id, ":deleteContactPhoto") + "?personFields=metadata",
                  CStringA(), response, dateText, status, nullptr);
    } else {
        return 0;
    }
    if (outStatus)
        *outStatus = status;
    if (FAILED(hr) || response.IsEmpty())
        return HandleRequestError(hr, status, &record, &sent);
    CParserJSON parser;
    const void* root = nullptr;
    if (!parser.Parse(response.GetString(), &root))
        return QLOG_ERROR(QRVN_E_REPLY_NOT_JSON, Utf8ToWide(response.GetString()));
    const void* person = Json::GetSubObject(root, "person");
    const CString etag = Json::GetStringW(person, "etag");
    if (!person || etag.IsEmpty())
        return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"person.etag: ") + record.id);
    // The photo change gives the person a new etag. If the old one stayed in the record, the next
    // UpdateContact would be refused and would have to fetch the etag first.
    record.etag = etag;
    if (!contact->HasPicture()) {
        // With the address gone, a later call finds nothing to delete and sends no second DELETE.
        record.photoUrl.Empty();
    } else {
        const void* photos = Json::GetSubObject(person, "photos");
        unsigned count = 0;
        int primary = 0;
        const void* photo = FindPrimaryEntry(photos, count, primary);
        if (count > kMaxLoggedPhotos)
            QLOG_LINE(Json::WriteDocument(photos), 2);
        const CString photoUrl = Json::GetStringW(photo, "url");
        if (photoUrl.IsEmpty())
            return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"photos.url: ") + record.id);
        record.photoUrl = photoUrl;
    }
    hr = ReadPersonMetadata(record, person, false);
    if (hr != 0)
        return hr;
    if (photoChanged)
        *photoChanged = 1;
    // Stored last, so an error in any step above leaves the old checksum and the picture still
    // counts as changed on the next call.
    record.partChecksums[googlecontacts::kPhotoChecksum] = int(checksum);
    return 0;
}

// Hands the etag to the caller and leaves the record alone; UpdateContact stores it itself. On an
// error the output keeps its earlier value.
HRESULT CSyncStorageGoogleContacts::GetPersonEtag(CSyncObj& record, CString& etag)
{
    if (!service)
        return E_POINTER;
    CStringA body, dateText;
    DWORD status = 0;
    // Asks for metadata from the contact source only, because nothing but the etag is used from
    // the reply.
    const HRESULT hr = Get(GetPeopleUrl(*service, record.id, CStringA()) +
                               "?personFields=metadata&sources=READ_SOURCE_TYPE_CONTACT",
                           body, dateText, status);
    if (FAILED(hr))
        return ReadFailure(hr, status, body);
    CParserJSON parser;
    const void* root = nullptr;
    if (!parser.Parse(body.GetString(), &root))
        return QLOG_ERROR(QRVN_E_REPLY_NOT_JSON, Utf8ToWide(body.GetString()));
    const CString value = Json::GetStringW(root, "etag");
    if (value.IsEmpty())
        return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"etag: ") + record.id);
    etag = value;
    return 0;
}
