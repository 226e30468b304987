/*
 * Reads and writes the scripts that an action runs before and after itself. fromElement turns one
 * "ExecutionAction" into a struct, filling defaults for anything missing, and xmlElement writes it
 * back out. XCSchemeSerialAction reads and writes both script lists through the shared item
 * helpers. The test action calls writeXML before it adds any child of its own, which makes the
 * script containers its first children.
 */
#include "Tessel/Scheme/XCSchemeSerialAction.hpp"

#include "Tessel/Scheme/XCSchemeAttributes.hpp"
#include "Tessel/Scheme/XCSchemeError.hpp"

namespace tessel {

XCSchemeExecutionAction XCSchemeExecutionAction::fromElement(const XMLElement& element) {
  XCSchemeExecutionAction action;
  // An element without "ActionType" reads as a shell script, so a bare element still gets the kind
  // that xmlElement below treats specially.
  action.actionType = element.attribute("ActionType").value_or(std::string(kShellScriptActionType));
  const auto& content = element.child("ActionContent");
  action.scriptText = content.attribute("scriptText").value_or("");
  action.title = content.attribute("title").value_or("Run Script");
  action.shellToInvoke = content.attribute("shellToInvoke");
  // The chained lookup ends in a not-found element when any link is missing. Only a present
  // BuildableReference is parsed; otherwise environmentBuildable stays empty.
  const auto& environment = content.child("EnvironmentBuildable").child("BuildableReference");
  if (!environment.isNotFound()) {
    try {
      action.environmentBuildable = XCSchemeBuildableReference::fromElement(environment);
    } catch (const XCSchemeError&) {
      // The script still runs without the environment; the broken reference is dropped.
    }
  }
  return action;
}

XMLElement XCSchemeExecutionAction::xmlElement() const {
  // The title is always written, even when it is the default "Run Script".
  XMLElement element("ExecutionAction", {{"ActionType", actionType}});
  XMLElement content("ActionContent", {{"title", title}});
  // An action of another kind has no script unless one was given it.
  if (actionType == kShellScriptActionType || !scriptText.empty()) content.setAttribute("scriptText", scriptText);
  if (shellToInvoke) content.setAttribute("shellToInvoke", *shellToInvoke);
  if (environmentBuildable) {
    content.addChild(XMLElement("EnvironmentBuildable")).addChild(environmentBuildable->xmlElement());
  }
  element.addChild(std::move(content));
  return element;
}

bool XCSchemeExecutionAction::operator==(const XCSchemeExecutionAction& other) const {
  return title == other.title && scriptText == other.scriptText && environmentBuildable == other.environmentBuildable &&
         actionType == other.actionType;
}

void XCSchemeSerialAction::readScripts(const XMLElement& element) {
  preActions = schemeXML::readItems(element, "PreActions", "ExecutionAction", XCSchemeExecutionAction::fromElement);
  postActions = schemeXML::readItems(element, "PostActions", "ExecutionAction", XCSchemeExecutionAction::fromElement);
}

void XCSchemeSerialAction::writeXML(XMLElement& parent) const {
  // Wraps the member function so that it fits the writer parameter of itemsElement.
  auto write = [](const XCSchemeExecutionAction& action) { return action.xmlElement(); };
  if (!preActions.empty()) parent.addChild(schemeXML::itemsElement("PreActions", preActions, write));
  if (!postActions.empty()) parent.addChild(schemeXML::itemsElement("PostActions", postActions, write));
}

}  // namespace tessel
