#pragma once

// Base of the event request writers of the three families (NF-e, CT-e, MDF-e): the
// event identifier and the head of infEvento they all write the same way, from
// cOrgao to nSeqEvento. Each family then writes what follows (verEvento, detEvento).

#include "dfe/codes/ZIDeConversaoEventoNFe.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/xml/ZIDeXmlWriter.h"

#include <QString>

#include <array>
#include <memory>

// What one family gives for the head of its infEvento.
struct TCabecalhoInfEvento {
    int cOrgao = 0;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    // The author's CNPJ or CPF as given (only its digits count); empty: the key's issuer.
    QString autor;
    // A 14-digit author of a key whose series lies in 910-969 writes its CPF
    // (characters 4 to 14) instead.
    bool cpfPelaSerie = false;
    // The key element ("chNFe", "chCTe", "chMDFe"), its value and the alert text
    // of a key that fails the access-key check.
    QString tagChave;
    QString chave;
    QString alertaChave;
    // dhEvento as written, and its greatest length.
    QString dhEvento;
    int maxDhEvento = 50;
    // The six-digit event code and the sequence.
    QString tpEvento;
    int nSeqEvento = 0;
};

// The failed-delivery group the NF-e and the CT-e both write, from the moment of the
// attempt to the moment of its hash. The moments come as written (in the issuer's zone).
struct TTentativaEntrega {
    QString dhTentativaEntrega;
    int nTentativa = 0;
    TtpMotivo tpMotivo = TtpMotivo::tmNaoEncontrado;
    QString xJustMotivo; // written only when the reason is tmOutro
    double latitude = 0;
    double longitude = 0;
    QString hashTentativaEntrega;
    QString dhHashTentativaEntrega;
};

// What a family calls the fields of that group: their ids in the order written, the
// tags of the GPS point, the sizes of the attempt's moment and of the hash, and the
// description the moments' alerts carry (none when empty).
struct TLeiauteTentativaEntrega {
    std::array<const char *, 8> ids;
    const char *tagLatitude;
    const char *tagLongitude;
    int minMomento;
    int maxMomento;
    int tamanhoHash;
    const char *descricaoMomento;
};

// The proof-of-delivery group the NF-e and the CT-e both write, from the moment of
// the delivery to the moment of its hash. The moments come as written.
struct TComprovanteEntrega {
    QString dhEntrega;
    QString nDoc;
    QString xNome;
    double latitude = 0;
    double longitude = 0;
    QString hash;
    QString dhHash;
};

// What a family calls the fields of that group: their ids in the order written and
// the tags of the GPS point, of the hash and of the hash's moment.
struct TLeiauteComprovanteEntrega {
    std::array<const char *, 7> ids;
    const char *tagLatitude;
    const char *tagLongitude;
    const char *tagHash;
    const char *tagDhHash;
};

class TZIDeEventoXmlWriter : public TZIDeXmlWriter
{
protected:
    // The proof-of-delivery fields into `pai`, named as `leiaute` says.
    void GerarComprovanteEntrega(TZIDeXmlNode *pai, const TComprovanteEntrega &v,
                                 const TLeiauteComprovanteEntrega &leiaute);
    // The failed-delivery fields into `pai`, named and sized as `leiaute` says.
    void GerarTentativaEntrega(TZIDeXmlNode *pai, const TTentativaEntrega &v, const TLeiauteTentativaEntrega &leiaute);

    // "ID" + the event code + the key's characters + the sequence zero-filled to
    // `digitosSeq` digits; alert HP07 when the result is shorter than 54 characters
    // (it is returned all the same).
    QString GerarIdEvento(const QString &tpEvento, const QString &caracteresChave, int nSeqEvento, int digitosSeq);

    // The element infEvento with the attribute Id and the head of the event:
    // cOrgao, tpAmb, CNPJ or CPF, the key, dhEvento, tpEvento, nSeqEvento.
    std::unique_ptr<TZIDeXmlNode> GerarCabecalhoInfEvento(const QString &id, const TCabecalhoInfEvento &c);

    // What every request starts with: no alerts, an empty document.
    void IniciarEvento();
    // The event element `raiz` in the namespace `ns` with its versao, the infEvento
    // given and, when it names a reference (URI), the signature.
    std::unique_ptr<TZIDeXmlNode> GerarElementoEvento(const QString &raiz, const QString &ns, const QString &versao,
                                                      std::unique_ptr<TZIDeXmlNode> infEvento,
                                                      const TSignature &assinatura);
    // The document written on one line: line breaks removed, blanks at its ends too.
    QString TextoEmUmaLinha() const;
};
