#pragma once

#include "dfe/codes/ZIDeDFeConversao.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

// The generic converter between code texts and enumerations and the per-field
// routines built on it (XParaStr / StrParaX).
//
// Text to value ignores ASCII letter case and the last matching position wins;
// with no match ok is false and the result is the first value of the list.
// Value to text gives the text of the last position holding the value, or an
// empty text when the value is not in the list.
int ConverterTextoEmEnumerado(bool &ok, const QString &texto, const QStringList &textos, const std::vector<int> &valores);
QString ConverterEnumeradoEmTexto(int valor, const QStringList &textos, const std::vector<int> &valores);

template <class E>
E StrParaEnumerado(bool &ok, const QString &texto, const QStringList &textos, std::initializer_list<E> valores)
{
    std::vector<int> v;
    for (E e : valores)
        v.push_back(int(e));
    return E(ConverterTextoEmEnumerado(ok, texto, textos, v));
}

template <class E>
QString EnumeradoParaStr(E valor, const QStringList &textos, std::initializer_list<E> valores)
{
    std::vector<int> v;
    for (E e : valores)
        v.push_back(int(e));
    return ConverterEnumeradoEmTexto(int(valor), textos, v);
}

// Generic conversions over a code table whose i-th text belongs to ordinal i.
template <class E>
E StrParaTabela(bool &ok, const QString &texto, const QStringList &tabela)
{
    std::vector<int> v;
    for (int i = 0; i < tabela.size(); ++i)
        v.push_back(i);
    return E(ConverterTextoEmEnumerado(ok, texto, tabela, v));
}

template <class E>
QString TabelaParaStr(E valor, const QStringList &tabela)
{
    std::vector<int> v;
    for (int i = 0; i < tabela.size(); ++i)
        v.push_back(i);
    return ConverterEnumeradoEmTexto(int(valor), tabela, v);
}

TZIDeTipoImpressao StrParaTpImp(bool &ok, const QString &s);
QString TpEmisParaStr(TZIDeTipoEmissao v);
TZIDeTipoEmissao StrParaTpEmis(bool &ok, const QString &s);
QString TpAmbParaStr(TZIDeTipoAmbiente v);
TZIDeTipoAmbiente StrParaTpAmb(bool &ok, const QString &s);
QString ProcEmiParaStr(TZIDeProcessoEmissao v);
TZIDeProcessoEmissao StrParaProcEmi(bool &ok, const QString &s);
QString TpNFParaStr(TTipoNFe v);
TTipoNFe StrParaTpNF(bool &ok, const QString &s);
QString IndicadorParaStr(TIndicador v);
TIndicador StrParaIndicador(bool &ok, const QString &s);
TIndicadorEx StrParaIndicadorEx(bool &ok, const QString &s);
TindIEDest StrParaIndIEDest(bool &ok, const QString &s);
TSituacaoDFe StrParaSituacaoDFe(bool &ok, const QString &s);
TtpIntegra StrParaTpIntegra(bool &ok, const QString &s);
// IBGE state code to its abbreviation; empty for an unknown code.
QString CodigoUFParaSigla(int codigo);
// The 27 IBGE state codes and abbreviations, in the table's order.
const std::vector<int> &CodigosUF();
const QStringList &SiglasUF();
// "procNFe_v4.00.xsd" -> schprocNFe; raises std::runtime_error
// "\"<name>\" não é um valor TSchemaDFe válido." when unknown.
TSchemaDFe StrParaSchemaDFe(const QString &s);

// Event types.
QString TpEventoParaStr(TZIDeTipoEvento v);
QString TpEventoParaNome(TZIDeTipoEvento v);
using TStrToTpEventoDFe = std::function<TZIDeTipoEvento(bool &ok, const QString &texto)>;
// The first converter registered under a key (letter case ignored) stays.
void RegistrarConversorTpEvento(TStrToTpEventoDFe conversor, const QString &chave);
// teNaoMapeado, ok untouched, when no converter has the key.
TZIDeTipoEvento StrParaTpEventoRegistrado(bool &ok, const QString &texto, const QString &chave);

// Tax situation codes.
QString OrigParaStr(TOrigemMercadoria v);
TOrigemMercadoria StrParaOrig(bool &ok, const QString &s);
QString CSTICMSParaStr(TCSTIcms v);
TCSTIcms StrParaCSTICMS(bool &ok, const QString &s);
QString CSTICMSParaDescricao(TCSTIcms v);
QString CSOSNParaStr(TCSOSNIcms v);
TCSOSNIcms StrParaCSOSN(bool &ok, const QString &s);
TCSTPis StrParaCSTPIS(bool &ok, const QString &s);
TCSTCofins StrParaCSTCOFINS(bool &ok, const QString &s);
TRegTribISSQN StrParaCRegTrib(bool &ok, const QString &s);
TindIncentivo StrParaIndIncentivo(bool &ok, const QString &s);

// Transport enumerations.
QString ModalParaStr(TModal v);
TModal StrParaModal(bool &ok, const QString &s);
QString ModalParaDescricao(TModal v);
QString TpRodParaStr(TTipoRodado v);
TTipoRodado StrParaTpRod(bool &ok, const QString &s);
QString TpCarParaStr(TTipoCarroceria v);
TTipoCarroceria StrParaTpCar(bool &ok, const QString &s);
QString TpUnidTranspParaStr(TUnidTransp v);
TUnidTransp StrParaTpUnidTransp(bool &ok, const QString &s);
QString TpUnidCargaParaStr(TUnidCarga v);
TUnidCarga StrParaTpUnidCarga(bool &ok, const QString &s);
QString TpPropParaStr(TtpProp v);
TtpProp StrParaTpProp(bool &ok, const QString &s);
QString CUnidParaStr(TUnidMed v);
TUnidMed StrParaCUnid(bool &ok, const QString &s);
QString CUnidParaDescricao(TUnidMed v);
QString TpNavParaStr(TTipoNavegacao v);
TTipoNavegacao StrParaTpNav(bool &ok, const QString &s);
