#pragma once

// The event request of the transport families (CT-e, MDF-e), written once: its list
// of events, the event document of the first (the element, the head of infEvento
// and the detail the family writes) and the read-back of a stored event into a new
// item of the list. Each family derives, says what its documents are called
// (TFamiliaPedidoEvento) and writes its detail group; it overrides the rest only
// where it really differs (the sequence's digits, the moment's form, what the
// read-back copies of the detail).
//
// `Leitor` is the family's event reader (a LeituraEvento::TLeitorEvento), `Item` its
// event with the answer (a TZIDeEventoItem).

#include "dfe/ZIDeColecao.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeEventoTransporte.h"
#include "dfe/messages/ZIDeLeituraEvento.h"
#include "dfe/xml/ZIDeEventoXmlWriter.h"
#include "dfe/xml/ZIDeXmlDocument.h"

#include <QString>

#include <memory>
#include <utility>

// What a family's event request is called and keyed by.
struct TFamiliaPedidoEvento {
    TZIDeDescricaoEvento documentos; // the event element and the family's namespace
    QString tagChave;                // the key element ("chCTe")
    QString alertaChave;             // the alert of a key that fails the access-key check
};

template <class Leitor, class Item>
class TZIDePedidoEvento : public TZIDeEventoXmlWriter
{
public:
    using TInf = decltype(Item::InfEvento);
    using Elemento = std::unique_ptr<TZIDeXmlNode>;

    // Writes the document of event 0 into XML (one line) and stores its Id. Content
    // problems become alerts; an empty list writes nothing and returns false.
    bool GerarXml() override
    {
        AntesDeGerar();
        IniciarEvento();
        XML.clear();
        if (Evento.Count() == 0)
            return false;
        Item &item = *Evento.GetItem(0);
        Documento()->DefinirRaiz(
            GerarElementoEvento(m_familia.documentos.raiz, m_familia.documentos.ns, Versao, GerarInfEvento(item.InfEvento), item.Signature));
        XML = TextoEmUmaLinha();
        return true;
    }
    TZIDeXmlWriterOptions *GetOpcoes() const { return Opcoes(); }

    // Reads an event document (the processed event, the event alone or the
    // authority's answer) into a new item appended to Evento, also when it does not
    // read; returns the reader's result.
    bool LerXMLFromString(const QString &xml)
    {
        return LeituraEvento::LerNaLista<Leitor>(xml, Evento, m_chave, [this](Leitor &leitor, Item &item) {
            CopiarDetalhe(leitor.InfEvento, item.InfEvento);
            item.Signature = leitor.Signature;
            LeituraEvento::TomarResposta(leitor.retEvento, item.RetInfEvento);
        });
    }
    // The same from a file; an unreadable file raises.
    bool LerXML(const QString &caminho) { return LerXMLFromString(LeituraEvento::LerArquivo(caminho)); }

    qint64 idLote = 0;
    TZIDeColecao<Item> Evento;
    QString Versao;
    QString XML;

protected:
    TZIDePedidoEvento(TFamiliaPedidoEvento familia, QString TInf::*chave, QString versao)
        : Versao(std::move(versao)),
          m_familia(std::move(familia)),
          m_chave(chave)
    {
    }

    std::unique_ptr<TZIDeXmlWriterOptions> CriarOpcoes() override { return std::make_unique<TZIDeXmlWriterOptions>(); }

    // Before anything is written (the family reads its version, say).
    virtual void AntesDeGerar() {}
    // The digits of the sequence in the event's Id.
    virtual int DigitosSequencia() const { return 2; }
    // The head as the family writes it: given cOrgao, tpAmb, the author, the key,
    // the code, the sequence and dhEvento with the state's UTC offset (empty when
    // not given); the family changes what it writes otherwise.
    virtual void AjustarCabecalho(const TInf &, TCabecalhoInfEvento &) {}
    // The detEvento element of the event.
    virtual Elemento GerarDetEvento(const TInf &inf) = 0;
    // What a read-back takes of the detail read: all of it (the reader is thrown away).
    virtual void CopiarDetalhe(TInf &lido, TInf &para) { para.detEvento = std::move(lido.detEvento); }

private:
    Elemento GerarInfEvento(TInf &inf)
    {
        const QString codigo = CodigoTipoEventoOuVazio(inf.tpEvento);
        inf.Id = GerarIdEvento(codigo, ZIDeDFeUtil::CaracteresChave(inf.*m_chave), inf.nSeqEvento, DigitosSequencia());
        TCabecalhoInfEvento cab;
        cab.cOrgao = inf.ObterCOrgao();
        cab.tpAmb = inf.tpAmb;
        cab.autor = inf.CNPJ;
        cab.tagChave = m_familia.tagChave;
        cab.chave = inf.*m_chave;
        cab.alertaChave = m_familia.alertaChave;
        cab.dhEvento = inf.dhEvento.isValid() ? DataHoraComFuso(inf.dhEvento, cab.cOrgao) : QString();
        cab.tpEvento = codigo;
        cab.nSeqEvento = inf.nSeqEvento;
        AjustarCabecalho(inf, cab);
        Elemento no = GerarCabecalhoInfEvento(inf.Id, cab);
        no->AnexarFilho(GerarDetEvento(inf));
        return no;
    }

    TFamiliaPedidoEvento m_familia;
    QString TInf::*m_chave;
};
