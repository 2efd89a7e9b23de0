#pragma once

// What the event readers of the CT-e and the MDF-e share: the fields of one answer
// to an event (an infEvento of the authority's retEvento), the event head copied
// when an event is read back into a request, and the text of an event file.

#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"

#include <QString>

namespace LeituraEvento {

// One answer to an event, read into `r` in the layout's order: the element as text,
// Id, tpAmb (through `ambiente`), verAplic, cOrgao, cStat (required), xMotivo, the
// family's key (element `tagChave` into the member `chave`), tpEvento (through
// `tipo`), xEvento, nSeqEvento, dhRegEvento and nProt. What a garbled value raises
// goes on, with the fields before it read.
template <class Resposta, class Ambiente, class Tipo>
void LerResposta(const TZIDeXmlNode *inf, Resposta &r, QString Resposta::*chave, const char *tagChave,
                 Ambiente ambiente, Tipo tipo)
{
    using namespace LeituraXml;
    r.XML = LeituraResposta::XmlDoNo(inf);
    r.Id = Atributo(inf, "Id");
    r.tpAmb = ambiente(inf);
    r.verAplic = LeituraXml::Texto(inf, "verAplic");
    r.cOrgao = Inteiro(inf, "cOrgao");
    r.cStat = InteiroObrigatorio(inf, "cStat");
    r.xMotivo = LeituraXml::Texto(inf, "xMotivo");
    r.*chave = LeituraXml::Texto(inf, tagChave);
    r.tpEvento = tipo(inf);
    r.xEvento = LeituraXml::Texto(inf, "xEvento");
    r.nSeqEvento = Inteiro(inf, "nSeqEvento");
    r.dhRegEvento = MomentoUTC(inf, "dhRegEvento");
    r.nProt = LeituraXml::Texto(inf, "nProt");
}

// The head of an event read back: Id, cOrgao (an absent one becomes the key's
// state), tpAmb, CNPJ, the key, dhEvento, tpEvento, nSeqEvento and versaoEvento.
template <class InfEvento>
void CopiarCabecalho(const InfEvento &de, InfEvento &para, QString InfEvento::*chave)
{
    para.Id = de.Id;
    para.cOrgao = de.ObterCOrgao();
    para.tpAmb = de.tpAmb;
    para.CNPJ = de.CNPJ;
    para.*chave = de.*chave;
    para.dhEvento = de.dhEvento;
    para.tpEvento = de.tpEvento;
    para.nSeqEvento = de.nSeqEvento;
    para.versaoEvento = de.versaoEvento;
}

// Whether a stored event text (the processed event, or the authority's answer alone)
// holds an accepted cancellation: an answer (an infEvento carrying cStat) of type
// 110111, or 110112 (cancellation by substitution), with status 135, 136 or 155.
// Text that does not parse is no cancellation.
bool CancelamentoAceito(const QString &xml);

// The whole text of an event file, decoded in the encoding its declaration names
// (UTF-8, ISO-8859-1 or windows-1252); a file that cannot be opened, is larger than
// the cap for received XML, names another encoding or holds bytes invalid in its own
// raises EZIDeXmlException (a std::runtime_error) saying which.
QString LerArquivo(const QString &caminho);

// An event document (the event alone, processed, or the authority's answer) read
// back into a new item of a request's list, appended also when it does not read:
// the text, the head through CopiarCabecalho (`chave`: the family's key), and what
// only the family has through `copiar(leitor, item)` (the detail, the signature,
// the answer). Returns the reader's result; a garbled value reads as the reader says.
template <class Leitor, class Lista, class InfEvento, class Copiar>
bool LerNaLista(const QString &xml, Lista &lista, QString InfEvento::*chave, Copiar copiar)
{
    Leitor leitor;
    leitor.XmlRetorno = xml;
    const bool ok = leitor.LerXml();
    auto &item = *lista.New();
    item.XML = xml;
    CopiarCabecalho(leitor.InfEvento, item.InfEvento, chave);
    copiar(leitor, item);
    return ok;
}

} // namespace LeituraEvento
