#pragma once

#include <QString>

#include <memory>

class TGerador;

// The four values of an XML signature, held by every document and event model.
// The writer base writes them as a "Signature" group and the reader base reads
// them back; GerarXml writes the whole enveloped Signature element as text
// through the holder's own text generator.
class TSignature
{
public:
    explicit TSignature(const QString &uri = {}, const QString &digestValue = {}, const QString &signatureValue = {},
                        const QString &x509Certificate = {});
    ~TSignature();
    // Copies carry the four values only; each holder keeps its own generator.
    TSignature(const TSignature &outro);
    TSignature &operator=(const TSignature &outro);

    void Assign(const TSignature &origem) { *this = origem; }
    // True when the generator recorded no alert; the text is Gerador().ArquivoFormatoXML().
    bool GerarXml();
    TGerador &Gerador() const { return *m_gerador; }

    QString URI;
    QString DigestValue;
    QString SignatureValue;
    QString X509Certificate;

private:
    std::unique_ptr<TGerador> m_gerador;
};
