#pragma once

#include <QString>

// The four values of an XML signature, held by every document and event model.
// The writer base writes them as a "Signature" group and the reader base reads them back.
struct TSignature {
    QString URI;
    QString DigestValue;
    QString SignatureValue;
    QString X509Certificate;
};
