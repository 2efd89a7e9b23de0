/*
 * Connects the fiscal code to its callers through callbacks and form names. One function fills the
 * services a sale uses, another installs the print output of the fiscal reports, and the last
 * registers the forms, ending with the events screens. Registration only stores lambdas; the
 * fiscal work happens when one is called, so these functions must run before the services or forms
 * are asked for. Each sale service works on its own TFiscal, which lives for that call alone.
 */
#include "fiscal/ConexoesFiscais.h"

#include "app/QVBase.h"
#include "app/RegistroFormularios.h"
#include "database/QVDB.h"
#include "fiscal/UnitConfigFiscal.h"
#include "fiscal/UnitNF.h"
#include "fiscal/UnitNF_2.h"
#include "fiscal/UnitNF_CartaCorrecao.h"
#include "fiscal/UnitNF_GerarChave.h"
#include "fiscal/UnitProdutos_ImportarXML_Entrada.h"
#include "fiscal/libFiscal.h"
#include "dfe/print/ZIDeDFeReport.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"
#include "pos/ServicosFiscaisVenda.h"

#include <QApplication>

void ConectarServicosFiscaisVenda()
{
    // Starts from the services already installed, so those not assigned below are kept. The
    // changes are made on a local copy and take effect only with instalar at the end.
    TServicosFiscaisVenda s = TServicosFiscaisVenda::atuais();
    s.IDNFDaVenda = [](int idVenda) {
        TFiscal fiscal;
        fiscal.ID_VENDA = idVenda;
        return fiscal.IDNFDaVenda();
    };
    s.GerarNFDaVenda = [](int idVenda, int modelo, bool transmitir, bool pedirDocumento) {
        TFiscal fiscal;
        fiscal.ID_VENDA = idVenda;
        fiscal.Modelo = modelo;
        fiscal.PedirDocumento = pedirDocumento;
        fiscal.GerarNFDaVenda(transmitir);
        // Read from the same object after GerarNFDaVenda, so the caller gets the ID_NF as the
        // generation left it.
        return fiscal.ID_NF;
    };
    s.ImprimirCupom = [](int idNF) {
        TFiscal fiscal;
        fiscal.ID_NF = idNF;
        fiscal.ImprimirCupom();
        // Printing comes first; the DataModulo query is closed only once it has returned.
        DataModulo->Query().fecha();
    };
    s.ImprimirA4 = [](int idNF) {
        TFiscal fiscal;
        fiscal.ID_NF = idNF;
        fiscal.ImprimirA4();
        DataModulo->Query().fecha();
    };
    TServicosFiscaisVenda::instalar(s);
}

void ConectarSaidaImpressaoFiscal()
{
    // An output that is already set stays, so a repeated call changes nothing.
    if (TZIDeDFeReport::SaidaImpressao())
        return;
    TZIDeDFeReport::setSaidaImpressao([](const TPedidoImpressao &p) {
        if (!p.documento)
            return;
        // Preview and dialog requests both open the viewer, which is not given the requested
        // printer or number of copies; those count only for direct printing below.
        if (p.preview || p.dialogo) {
            relatorio::Visualiza(*p.documento, QApplication::activeWindow(), p.titulo);
            return;
        }
        QString erro;
        // Zero or negative copies print as 1. A failed print becomes an exception carrying the
        // text in `erro`, so the caller cannot mistake it for success.
        if (!relatorio::Imprime(*p.documento, p.impressora, p.copias > 0 ? p.copias : 1, &erro))
            throw EQVErro(QStringLiteral("Não foi possível imprimir o documento fiscal: ") + erro);
    });
}

void RegistraFormulariosFiscal()
{
    TRegistroFormularios::registraModal<TFormConfigFiscal>(QStringLiteral("TFormConfigFiscal"));
    // "RadioGroupModelo" 1: the NFC-e; "ApurarXML": last month's package, unattended.
    TRegistroFormularios::registra(QStringLiteral("TFormNF"), [](QWidget *dono, const QVariantMap &p) {
        auto tela = std::make_unique<TFormNF>(dono);
        tela->setDono(dono);
        tela->setModeloIndice(p.value(QStringLiteral("RadioGroupModelo")).toInt());
        tela->setApurarXML(p.value(QStringLiteral("ApurarXML")).toBool());
        tela->exec();
    });
    // "Acao" the edit mode as its number (acNovo 1, acClonar 2, acEditar 3), "ID_NF",
    // "Modelo" (55/65, to create or clone), "VindoDoCaixa"; hands back "ID_NF".
    TRegistroFormularios::registraComRetorno(QStringLiteral("TFormNF_2"), [](QWidget *dono, const QVariantMap &p) {
        auto tela = std::make_unique<TFormNF_2>(dono);
        tela->setDono(dono);
        const int acao = p.value(QStringLiteral("Acao"), int(acEditar)).toInt();
        // Only 1 and 2 are cast to TAcao; a missing or unknown number, such as 7, opens the form
        // in edit mode instead of creating a record.
        tela->setAcao(acao == acNovo || acao == acClonar ? TAcao(acao) : acEditar);
        tela->setID_NF(p.value(QStringLiteral("ID_NF")).toInt());
        tela->setModelo(p.value(QStringLiteral("Modelo")).toInt());
        tela->setVindoDoCaixa(p.value(QStringLiteral("VindoDoCaixa")).toBool());
        tela->exec();
        // The id is read after exec, while the form still exists, so it reflects what was done in
        // it.
        return QVariantMap{{QStringLiteral("ID_NF"), tela->ID_NF()}};
    });
    // "ID_NF" and "Chave" of an authorised NF-e.
    TRegistroFormularios::registra(QStringLiteral("TFormNF_CartaCorrecao"), [](QWidget *dono, const QVariantMap &p) {
        auto tela = std::make_unique<TFormNF_CartaCorrecao>(dono);
        tela->setDono(dono);
        tela->setID_NF(p.value(QStringLiteral("ID_NF")).toInt());
        tela->setChave(p.value(QStringLiteral("Chave")).toString());
        tela->exec();
    });
    // "Modelo" and "Periodo"; hands back "ID_NF" (0: nothing registered), "Modelo", "Periodo".
    TRegistroFormularios::registraComRetorno(QStringLiteral("TFormNF_GerarChave"), [](QWidget *dono, const QVariantMap &p) {
        auto tela = std::make_unique<TFormNF_GerarChave>(dono);
        tela->setDono(dono);
        // Set only when given, so that an absent key leaves the form's own initial value; reading
        // it anyway would pass 0 or a null date.
        if (p.contains(QStringLiteral("Modelo")))
            tela->setModelo(p.value(QStringLiteral("Modelo")).toInt());
        if (p.contains(QStringLiteral("Periodo")))
            tela->setPeriodo(p.value(QStringLiteral("Periodo")).toDate());
        tela->exec();
        return QVariantMap{{QStringLiteral("ID_NF"), tela->ID_NF()}, {QStringLiteral("Modelo"), tela->Modelo()},
                           {QStringLiteral("Periodo"), tela->Periodo()}};
    });
    TRegistroFormularios::registraModal<TFormProdutos_ImportarXML_Entrada>(
        QStringLiteral("TFormProdutos_ImportarXML_Entrada"));
    RegistraTelasEventos();
}
