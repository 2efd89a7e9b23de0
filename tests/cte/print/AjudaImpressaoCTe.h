#pragma once

// What the CT-e printout tests share: a filled CT-e, a component with loaded
// documents, a small DACTE layout standing in for the A4 and A5 ones, and the
// printer output recorded instead of printed.
#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "cte/webservices/InutCTe.h"
#include "platform/report/Documento.h"
#include "testutil/ImpressaoQt.h"

#include "ImpressaoGravada.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace AjudaImpressaoCTe {

// "35" "2412" CNPJ 11222333000181, model 57, series 1, the number, emission 1, a code
// and a check digit: 44 digits.
QString Chave(int nCT);
// A model-57 CT-e numbered nCT issued 14/12/2024 10:20:30, recipient "Mercado Bom
// Preço" (CNPJ 98765432000110), taker the sender.
void Preenche(cte::TCTe &c, int nCT);

using ImpressaoGravada::Textos;
using ImpressaoGravada::TextoTudo;
// A field of pdfinfo's report on the file ("Title", "Subject", "Keywords").
QString InfoPdf(const QString &pdf, const QString &campo);

using ImpressaoGravada::SaidaGravada;

// A DACTE layout of one title band ("LAYOUT <nome>", the number and the key) and
// a detail band over the documents table. Counts the instances alive and can fail
// at the n-th creation.
class LayoutTeste : public cte::TfrmDACTeRL
{
public:
    explicit LayoutTeste(const QString &nome);
    ~LayoutTeste() override;
    void Montar() override;
    static cte::TfrmDACTeRL::Fabrica Fabrica(const QString &nome);
    static int vivos;
    static int criados;
    static int falharNaCriacao; // 0: never
private:
    QString m_nome;
};

// Registers the two test layouts ("A4" and "A5").
void RegistraLayouts();

// An NF-e key whose number (characters 26 to 34) is n.
QString ChaveNFe(int n);
// Digits in groups of four separated by a blank.
QString Grupos(const QString &k);
// Runs of blanks and line breaks as one blank.
QString Plano(const QString &texto);
// A road CT-e of layout 4.00, authorised (100) in production, with a QR code.
void Rodoviario(cte::TCTe &c, int nCT = 4567);
// n NF-e keys numbered 1 to n carried.
void ChavesNFe(cte::TCTe &c, int quantas);
// A voiding of CT-e numbers 10 to 15, series 1, model 57, requested in
// homologation and answered (102, protocol 141240000077777) in production.
void Inutilizacao(cte::TinutCTe &i);

// A DACTE layout built for the CT-e and laid out into `doc`, as the PDF gets it.
template <class F>
std::unique_ptr<F> Monta(const cte::TCTe &c, cte::TZIDeCTeDACTeRL &dacte, relatorio::Documento &doc)
{
    auto f = std::make_unique<F>();
    f->CTe = &c;
    f->DACTe = &dacte;
    f->Montar();
    doc = f->RLCTe.prepara();
    return f;
}
// What the named label or memo of the layout printed last; a failure when missing.
template <class F>
QString TextoDe(const F &f, const QString &nome)
{
    relatorio::Texto *t = f.Rotulo(nome);
    EXPECT_NE(t, nullptr) << nome.toStdString();
    return t ? t->texto : QString();
}
// The bands the layout printed on the page, in order.
template <class F>
QStringList BandasDaPagina(const F &f, int pagina)
{
    QStringList r;
    for (const auto &[nome, p] : f.BandasImpressas())
        if (p == pagina)
            r << nome;
    return r;
}
// The DACTE of the CT-e written by the print component as `nome` in the folder,
// kept for a person to look at (FerramentasPdf::Guarda); the file's path.
QString PdfDACTe(cte::TZIDeCTeDACTeRL &dacte, cte::TCTe &c, const QString &pasta, const QString &nome);

} // namespace AjudaImpressaoCTe
