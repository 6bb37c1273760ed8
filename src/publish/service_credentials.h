#pragma once
// The broker's secrets as systemd hands them to the publisher's service (LoadCredential=): files named
// "password", "certfile" and "keyfile" in the folder $CREDENTIALS_DIRECTORY names, readable by the
// service's user alone, so that no file the dialout group reads holds them. The password is the file's
// text (a final line end dropped); the certificate and key are used where they lie. A credential that is
// empty or only a line end is not given: the unit sets one so where the operator's file is missing.
#include "publish/publish_config.h"

namespace tx::publish {

// Adds the credentials found in `directory` (none when it is null or empty) to `credentials`; a
// ConfigError for a credential also given in the configuration file, one that cannot be read, a password
// with a control character, or credentials that break CheckCredentials once added.
void TakeServiceCredentials(const char* directory, BrokerCredentials& credentials);

}  // namespace tx::publish
