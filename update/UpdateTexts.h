// Texts of the update check and its window. The "latest version" message is declared with the
// main window, which shows it.
#pragma once

#include "platform/Texts.h"

namespace ZQUpdateModule {

// Gives the update code its user-visible sentences, each declared by HV_TEXT under a name that is
// called like a function, as in kCheckFailed(). The first argument repeats the name of the
// enclosing namespace. The message box of a failed check shows kCheckFailed as its main text and
// the reason below it, so a reason such as kBadVersionFile has to be a full sentence that reads
// well after that heading. A text that ends in a colon, as kHttpError and kWriteError do, needs
// its detail put after it.
HV_TEXT(ZQUpdateModule, kWindowTitle, "Update")
HV_TEXT(ZQUpdateModule, kCheckFailed, "The check for update failed.")
HV_TEXT(ZQUpdateModule, kDownloadFailed, "The download failed.")
HV_TEXT(ZQUpdateModule, kNetworkError, "The server could not be reached.")
HV_TEXT(ZQUpdateModule, kBrokenOff, "The server broke off the answer.")
HV_TEXT(ZQUpdateModule, kMalformedAnswer, "The server sent an answer that cannot be read.")
HV_TEXT(ZQUpdateModule, kHttpError, "The server answered with an error:")
HV_TEXT(ZQUpdateModule, kTimedOut, "The server did not answer in time.")
HV_TEXT(ZQUpdateModule, kTookTooLong, "The transfer took longer than allowed.")
HV_TEXT(ZQUpdateModule, kTooLarge, "The server sent more data than expected.")
HV_TEXT(ZQUpdateModule, kRedirectWithoutAddress, "The server's redirect gives no address.")
HV_TEXT(ZQUpdateModule, kTooManyRedirects, "The server redirected the request too many times.")
HV_TEXT(ZQUpdateModule, kCertificateNotTrusted, "The server's certificate is not trusted.")
HV_TEXT(ZQUpdateModule, kUnreadableAnswer, "The server's answer could not be decoded.")
HV_TEXT(ZQUpdateModule, kUnsafeAddress, "The server's address is not a secure one.")
HV_TEXT(ZQUpdateModule, kInvalidAddress, "The address is not valid.")
HV_TEXT(ZQUpdateModule, kWriteError, "The file could not be written:")
HV_TEXT(ZQUpdateModule, kBadVersionFile, "The server's version file could not be read.")
HV_TEXT(ZQUpdateModule, kBadFileName, "The server named no usable file name.")
HV_TEXT(ZQUpdateModule, kBadDownloadPath, "The server named no usable download path.")
HV_TEXT(ZQUpdateModule, kDownloadedToDownloads,
        "The new version has been downloaded into the Downloads folder.")

} // namespace ZQUpdateModule
