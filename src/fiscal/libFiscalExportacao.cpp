// Printing and export of a stored NF: always from the XML kept on its row. A
// contingency NFC-e that leaves the shop this way is handed over first.
#include "fiscal/libFiscal.h"

#include "FiscalDocumentos.h"
#include "database/QVDB.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "nfe/NotasFiscais.h"
#include "platform/core/Datas.h"
#include "platform/core/ErroLocalizado.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/danfe/ZIDeDANFCeFortesFr.h"
#include "nfe/danfe/ZIDeDANFCeFortesFrA4.h"
#include "nfe/danfe/ZIDeNFeDANFeRLClass.h"
#include "platform/core/Caminhos.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

using namespace FiscalDocumentos;

namespace {

const QString XMLAusente = QStringLiteral("XML ausente!");

// The stored XML of f.ID_NF in the component's notes; false after a warning.
bool carregaNota(TFiscal &f, TZIDeNFe &nfe)
{
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    if (!f.CarregarXML(buf)) {
        TQVBase::Aviso(XMLAusente);
        return false;
    }
    if (!nfe.NotasFiscais().LoadFromStream(buf) || nfe.NotasFiscais().Count() == 0) {
        TQVBase::Aviso(QStringLiteral("O XML guardado da NF não pôde ser lido!"));
        return false;
    }
    return true;
}

int modeloDaNota(const TZIDeNFe &nfe) { return nfe.NotasFiscais().Items(0)->NFe().ide.mod; }

QString chaveDaNota(const TZIDeNFe &nfe) { return nfe.NotasFiscais().Items(0)->NFe().infNFe.Id.mid(3, 44); }

// The component set up for printing: environment, model, CSC and the state's
// addresses. A stored note needs no certificate to be printed, so a certificate
// that cannot be read does not stop the print.
void configuraImpressao(TFiscal &f, TZIDeNFe &nfe, int modelo)
{
    f.Modelo = modelo;
    try {
        f.ConfigurarNFe(nfe);
    } catch (const std::exception &) {
        // The certificate is read last; everything the printouts use is set.
    }
}

// Prints (or exports to `pasta` as PDF) the notes of the component with the print
// component of the model: 55 the DANFE, 65 the 80 mm receipt or (a4) the A4 layout.
void imprime(TFiscal &f, TZIDeNFe &nfe, int modelo, bool a4, const QString &logoA4,
             const QString &pasta = QString())
{
    const bool pdf = !pasta.isNull();
    const bool cancelada = f.NFCancelada();
    auto saida = [&](TZIDeDFeDANFeReport &rel) {
        nfe.SetDANFE(&rel);
        rel.Cancelada = cancelada;
        if (pdf) {
            rel.MostraPreview = false;
            rel.setPathPDF(pasta);
            nfe.NotasFiscais().ImprimirPDF();
        } else {
            nfe.NotasFiscais().Imprimir();
        }
        nfe.SetDANFE(nullptr);
    };
    if (modelo == 55) {
        TZIDeNFeDANFeRL danfe;
        f.ConfigurarDANFE(danfe);
        saida(danfe);
    } else if (a4) {
        TZIDeNFeDANFCeFortesA4 danfce;
        f.ConfigurarDANFCeA4(danfce);
        // The A4 page carries the company's logo when its file exists.
        if (!logoA4.isEmpty() && QFileInfo(logoA4).isFile())
            danfce.Logo = logoA4;
        saida(danfce);
    } else {
        TZIDeNFeDANFCeFortes danfce;
        f.ConfigurarDANFCe(danfce);
        saida(danfce);
    }
}

// Writes the loaded note's PDF and "<key>.xml" into `pasta`; false (after a
// warning) when the key cannot name a file.
bool exporta(TFiscal &f, TZIDeNFe &nfe, int modelo, bool a4, const QString &logoA4, const QString &pasta)
{
    f.CHAVE = chaveDaNota(nfe);
    if (!chaveValida(f.CHAVE)) {
        TQVBase::Aviso(QStringLiteral("Chave de acesso inválida no XML da NF: \"") + f.CHAVE.left(60)
                       + QStringLiteral("\"!"));
        return false;
    }
    if (!QDir().mkpath(pasta))
        throw ErroLocalizado(QStringLiteral("Não foi possível criar a pasta \"") + pasta + QStringLiteral("\"!"));
    // The files go to the customer: a contingency draft leaves the shop with them,
    // unless another terminal changed it since it was loaded (then nothing goes).
    f.EntregarContingencia(nfe);
    if (f.AlteradaEmOutroTerminal)
        return false;
    configuraImpressao(f, nfe, modelo);
    imprime(f, nfe, modelo, a4, logoA4, pasta);
    if (!nfe.NotasFiscais().Items(0)->GravarXML(f.CHAVE + QStringLiteral(".xml"), pasta))
        throw ErroLocalizado(QStringLiteral("Não foi possível gravar o XML da NF ") + f.CHAVE + QStringLiteral("!"));
    return true;
}

} // namespace

void TFiscal::ImprimirCupom()
{
    if (EmitirPendenteSemXML())
        return;
    TZIDeNFe nfe;
    if (!carregaNota(*this, nfe))
        return;
    const int modelo = modeloDaNota(nfe);
    if (modelo == 55) {
        TQVBase::Aviso(QStringLiteral("Esse modelo não é permitido imprimir em cupom!\rCliente em \"Imprimir A4\"."));
        return;
    }
    EntregarContingencia(nfe);
    if (AlteradaEmOutroTerminal)
        return;
    configuraImpressao(*this, nfe, 65);
    imprime(*this, nfe, 65, false, QString());
}

void TFiscal::ImprimirA4()
{
    if (EmitirPendenteSemXML())
        return;
    TZIDeNFe nfe;
    if (!carregaNota(*this, nfe))
        return;
    const int modelo = modeloDaNota(nfe);
    if (modelo != 55 && modelo != 65)
        return;
    EntregarContingencia(nfe);
    if (AlteradaEmOutroTerminal)
        return;
    configuraImpressao(*this, nfe, modelo);
    imprime(*this, nfe, modelo, true, Caminhos::CaminhoArmazenado(config().NF_Local_LogoNFe()));
}

void TFiscal::ExportarNF()
{
    const QString pasta = pastaLimpa(Local);
    if (pasta.isEmpty() || pasta == QStringLiteral(".")) {
        TQVBase::Aviso(QStringLiteral("Informe a pasta para exportar a NF!"));
        return;
    }
    TZIDeNFe nfe;
    if (!carregaNota(*this, nfe))
        return;
    const int modelo = modeloDaNota(nfe);
    if (modelo != 55 && modelo != 65) {
        TQVBase::Aviso(QStringLiteral("Modelo de NF inválido"));
        return;
    }
    exporta(*this, nfe, modelo, false, QString(), pasta);
}

void TFiscal::ExportarNFsCliente(int modelo, int idCliente, const QDate &data, const QString &pastaDestino)
{
    if (modelo != 55 && modelo != 65) {
        TQVBase::Aviso(QStringLiteral("Modelo de NF inválido"));
        return;
    }
    const QString pasta = pastaLimpa(pastaDestino);
    if (pasta.isEmpty() || pasta == QStringLiteral(".")) {
        TQVBase::Aviso(QStringLiteral("Informe a pasta para exportar as NFs!"));
        return;
    }
    // The month as a date range, so that the date's index serves the query.
    QString sql = QStringLiteral("SELECT ID FROM NF WHERE DATA_EMISSAO >= :INICIO AND DATA_EMISSAO < :FIM AND MOD = :MOD");
    const QDate inicio = Datas::primeiroDiaMes(data);
    TParametros p{{"INICIO", inicio}, {"FIM", inicio.addMonths(1)}, {"MOD", modelo}};
    if (idCliente > 0) {
        sql += QStringLiteral("\nAND ID_CLIENTE = :ID_CLIENTE");
        p.append({QStringLiteral("ID_CLIENTE"), idCliente});
    }
    sql += QStringLiteral("\nORDER BY ID");
    TMemDataset lista;
    lista.copiaDe(dm().Consulta(sql, p, QStringLiteral("Erro ao listar NFs!\r")));
    dm().Query().fecha();

    const QString logo = Caminhos::CaminhoArmazenado(config().NF_Local_LogoNFe());
    const int total = lista.quantidade();
    auto progresso = [](int maximo, int posicao, const QString &texto) {
        if (Base && Base->OnProgresso)
            Base->OnProgresso(maximo, posicao, texto);
    };
    progresso(total, 0, QString());
    int n = 0;
    for (lista.primeiro(); !lista.eof(); lista.proximo()) {
        ++n;
        LimparCampos();
        ID_NF = lista.campo(QStringLiteral("ID")).asInteger();
        TZIDeNFe nfe;
        if (!carregaNota(*this, nfe))
            continue;
        // The model asked for decides the layout: an NFC-e goes out on A4.
        if (!exporta(*this, nfe, modelo, true, logo, pasta))
            continue;
        progresso(total, n, CHAVE);
    }
}
