#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registration.h"

namespace platform {

enum class ConsentStatus { Unknown, NonPersonalized, PartlyPersonalized, Personalized };
enum class ConsentZone { Unknown, None, GDPR, CCPA };
// Answers of the consent service: whether the dialog should be shown, and
// whether a record holds consent for a vendor.
enum class ConsentAnswer { Unknown, Yes, No };

std::string_view Name(ConsentStatus status);
std::string_view Name(ConsentZone zone);
std::string_view Name(ConsentAnswer answer);

struct ConsentRecord {
    ConsentStatus status = ConsentStatus::Unknown;
    ConsentZone zone = ConsentZone::Unknown;
    std::string iabConsentString;
    std::vector<std::string> vendorsWithConsent;  // bundle identifiers

    ConsentAnswer hasConsentForVendor(std::string_view bundle) const;
};

// Text form used in log lines.
std::string ToString(const ConsentRecord& record);

struct ConsentError {
    std::string reason;
    int code = 0;
};

struct Vendor {
    std::string name;
    std::string bundle;
    std::string policyUrl;
    std::vector<int> purposeIds;
    std::vector<int> featureIds;
    std::vector<int> legitimateInterestPurposeIds;
};

class ConsentInfoListener {
public:
    virtual void onConsentInfoUpdated(const ConsentRecord& consent) = 0;
    // `error` is null when the service gave no error record.
    virtual void onFailedToUpdateConsentInfo(const ConsentError* error) = 0;

protected:
    ~ConsentInfoListener() = default;
};

class ConsentFormListener {
public:
    virtual void onConsentFormLoaded() = 0;
    virtual void onConsentFormError(const ConsentError& exception) = 0;
    virtual void onConsentFormOpened() = 0;
    virtual void onConsentFormClosed(const ConsentRecord& consent) = 0;

protected:
    ~ConsentFormListener() = default;
};

class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    virtual void load() = 0;
    virtual void showAsDialog() = 0;
    virtual void showAsActivity() = 0;
    virtual bool isLoaded() const = 0;
    virtual bool isShowing() const = 0;
};

class ConsentManager {
public:
    virtual ~ConsentManager() = default;

    virtual void requestConsentInfoUpdate(std::string_view appKey,
                                          ConsentInfoListener* listener) = 0;
    virtual ConsentAnswer shouldShowConsentDialog() const = 0;
    virtual ConsentZone consentZone() const = 0;
    virtual ConsentStatus consentStatus() const = 0;
    // The current record, or null when there is none yet.
    virtual const ConsentRecord* consent() const = 0;

    // The form builder: a form with its listener, or null when none can be built.
    virtual std::unique_ptr<ConsentForm> buildForm(ConsentFormListener* listener) = 0;

    virtual void setCustomVendor(const Vendor& vendor) = 0;
    virtual const Vendor* customVendor(std::string_view bundle) const = 0;

    // Registers `listener` (the whole object handed to the requests and forms
    // above) for as long as the token lives; when it ends, every registration
    // of the object ends and every callback queued for it is dropped.
    Registration Listen(const void* listener) {
        return Registration([this, listener] { forget(listener); });
    }

protected:
    // Drops every registration of `listener` and every callback queued for it.
    virtual void forget(const void* listener) = 0;
};

}  // namespace platform
