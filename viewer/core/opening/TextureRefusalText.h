#pragma once

// A texture the DDS gate refused, worded in the interface's language: the texture library says
// why as a wording and its figures (in English for the converter); the viewer's language files
// hold the same sentences.

#include <string>

#include "textures/DdsRefusal.h"
#include "viewer/core/messages/MessageTexts.h"

namespace kestrel {

// The language files' text of a wording, with a "%s" for each figure.
const MessageText& DdsWordingMessage(DdsWording wording);

// Why, in the interface's language: "файл короче заголовка (17 байт из 128)".
std::string DdsReasonText(const MessageSource& texts, const DdsRefusal& refusal);

// The whole message: "Текстура <name> отклонена: <why>".
std::string TextureRefusalText(const MessageSource& texts, const std::string& name,
                               const DdsRefusal& refusal);

}  // namespace kestrel
